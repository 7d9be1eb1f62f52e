// The keys a machine trusts to sign the packages it runs: the public keys
// (files named *.pub, in minisign's format) of one folder,
// kTrustedKeysFolder unless the environment variable kTrustedKeysVariable
// names another. Trust is configured when that folder holds a key; then a
// package runs only when one of those keys signed it and the signature
// verifies.
//
// The folder is reached as platform::OpenTrustedFolder reaches a log's
// folder, but may not itself be a sticky folder others write in, and each
// key is opened relative to it, never through a link
// (platform::OpenTrustedFile): a folder or key that another user could
// change, or a key that cannot be read, is not quietly left out but makes
// the trust unusable, and the package refuses to run.
#ifndef TEF_PACKAGE_TRUSTED_KEYS_H_
#define TEF_PACKAGE_TRUSTED_KEYS_H_

#include <string>
#include <vector>

#include "package/package_signature.h"
#include "package/signing_keys.h"

namespace tef {

inline constexpr char kTrustedKeysFolder[] = "/etc/tef5/trusted-keys";
inline constexpr char kTrustedKeysVariable[] = "TEF_TRUSTED_KEYS";

struct TrustedKeys {
  enum class State {
    kNotConfigured,  // no keys: the folder is absent (the default one) or holds no *.pub
    kKeys,           // keys holds the trusted keys
    kUntrusted,      // others could change bad: the folder, one on the way to it, or a key
    kUnreadable,     // bad cannot be read: error, or detail for a file that is no public key
  };
  State state = State::kNotConfigured;
  std::string folder;  // host path (UTF-8), as named
  // kKeys: in the order of their file names, each named by its host path.
  std::vector<ReportKey> keys;
  std::string bad;     // host path
  int error = 0;       // kUnreadable: the system's reason, 0 for a file that is no key
  std::string detail;  // kUnreadable with error 0: what is wrong with the file, in English

  bool configured() const { return state != State::kNotConfigured; }
};

// Reads the trusted keys of this machine: the folder the variable names
// when it is set (which must then exist), else the default one. File errors
// are part of the answer, never raised.
TrustedKeys LoadTrustedKeys();
// The same for the folder at host_path; absent is a refusal only when
// required.
TrustedKeys LoadTrustedKeysFrom(const std::string& host_path, bool required);

// Whether trust admits a package, as far as its signature block tells.
enum class TrustVerdict {
  kNotConfigured,  // no trust configured: the package runs as it always did
  kTrustUnusable,  // trust is configured but cannot be used (trust.state says why)
  kNotSigned,
  kNotVerified,    // a damaged signature block, or a signature that does not verify
  kUntrustedKey,   // signed by a key that is not trusted here
  kTrusted,        // signed by a trusted key; the signature remains to be verified
};

// Judges signature against trust; for kTrusted, *key is the trusted key
// that must verify it.
TrustVerdict JudgeSignature(const TrustedKeys& trust, const PackageSignature& signature,
                            const ReportKey** key);

}  // namespace tef

#endif  // TEF_PACKAGE_TRUSTED_KEYS_H_
