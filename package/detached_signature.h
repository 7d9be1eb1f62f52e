// The package's detached signature: a file PACKAGE.minisig beside it, in
// minisign's signature format (docs/formats.md, "Detached signature"), so
// that an administrator checks a package with `minisign -Vm PACKAGE -p
// KEY.pub` before anything of it runs. Four lines:
//
//   untrusted comment: <text>
//   base64 of "ED", key id (8), Ed25519 signature of the file's BLAKE2b-512
//   trusted comment: <text>
//   base64 of the Ed25519 signature of the signature's 64 bytes followed
//   by the trusted comment's text (the global signature)
//
// It covers every byte of the package, the checksum words too. Only the
// prehashed algorithm "ED" (minisign's default) is read; the legacy "Ed"
// form, which signs the whole file in memory, is refused.
#ifndef TEF_PACKAGE_DETACHED_SIGNATURE_H_
#define TEF_PACKAGE_DETACHED_SIGNATURE_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "package/host_file.h"
#include "package/signing_keys.h"

namespace tef {

inline constexpr char kDetachedSignatureSuffix[] = ".minisig";
inline constexpr char kTrustedComment[] = "trusted comment: ";
// minisign's own limit on a trusted comment, less its prefix.
inline constexpr std::size_t kTrustedCommentMaxBytes = 1024 - (sizeof kTrustedComment - 1);
// Larger files are refused and read no further: the four lines fit.
inline constexpr std::size_t kDetachedSignatureMaxBytes = 4096;

// The BLAKE2b-512 hash of a whole file, the message of a prehashed
// signature.
using FileHash = std::array<unsigned char, 64>;

struct DetachedSignature {
  KeyId key_id = 0;
  std::array<unsigned char, kSignatureBytes> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<unsigned char, kSignatureBytes> global_signature{};
};

// The hash of the file's bytes from its start to its end. File errors
// raise (HostFile).
FileHash HashWholeFile(HostFile& file);

// The text of a .minisig for a file with that hash, signed by key;
// trusted_comment (one line, at most kTrustedCommentMaxBytes) is signed
// with it. Deterministic: the same hash, comment and key give the same text.
std::string DetachedSignatureText(const FileHash& hash, const std::string& trusted_comment,
                                  const SecretKey& key);

// The signature in a .minisig's text; shown names the file in refusals,
// which raise ZError (number 0) saying what is wrong.
DetachedSignature ParseDetachedSignature(std::string_view text, const std::string& shown);
// The same, read from file (open at its start).
DetachedSignature ReadDetachedSignature(HostFile& file);

// Whether signature is key's and verifies over a file with hash: the
// signature of the file and the global signature of its trusted comment.
bool VerifyDetachedSignature(const DetachedSignature& signature, const FileHash& hash,
                             const PublicKey& key);

}  // namespace tef

#endif  // TEF_PACKAGE_DETACHED_SIGNATURE_H_
