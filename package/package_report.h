// What a package says of itself: its self-check with the trailer, its
// signature, and the files it carries. tefpack's verify and list print
// these, and so does the package itself when asked on its command line, so
// the two always agree (but for the words of a refusal, each program's own).
#ifndef TEF_PACKAGE_PACKAGE_REPORT_H_
#define TEF_PACKAGE_PACKAGE_REPORT_H_

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/signing_keys.h"
#include "package/trusted_keys.h"

namespace tef {

enum class SignatureVerdict {
  kNotSigned,
  kDamaged,     // a signature block whose fields do not fit the package
  kNoKey,       // signed by a key that is none of those given
  kVerified,    // signed by one of the keys given, and it verifies
  kNotVerified  // signed by one of the keys given, and it does not verify
};

struct PackageReport {
  bool checks = false;  // the checksum and trailer
  SignatureVerdict signature = SignatureVerdict::kNotSigned;
  // What the trusted keys say, the signature verified: kTrusted only when
  // it verifies.
  TrustVerdict trust = TrustVerdict::kNotConfigured;

  // Whether the package would be refused where trust was judged.
  bool refused_here() const {
    return trust != TrustVerdict::kNotConfigured && trust != TrustVerdict::kTrusted;
  }
};

// Checks the package at host_path (CheckPackage) and prints the verdict
// ("good" only when nothing below refuses it: the checksum, a damaged
// signature block, a signature that keys given do not verify, the trusted
// keys' refusal), the sizes and both checksums, under the name shown; then its signature
// (ReadPackageSignature): not signed, damaged, or the key that signed it
// and whether the signature verifies with it, when that key is among keys.
// With trust (and then keys unused: trust's are the keys), a last line says
// whether this machine's trusted keys admit the package (JudgeSignature),
// and why not. Read failures raise (HostFile).
PackageReport ReportPackageCheck(const std::string& host_path, const std::string& shown,
                                 const std::vector<ReportKey>& keys, const TrustedKeys* trust,
                                 std::ostream& out);

// The detached signature beside the package at host_path (host_path
// followed by kDetachedSignatureSuffix, package/detached_signature.h): a
// line saying which key signed it and whether the one of keys that is that
// key verifies it over the package's bytes. Empty when there is no such
// file; a file that is no signature raises ZError.
std::optional<SignatureVerdict> ReportDetachedSignature(const std::string& host_path,
                                                        const std::vector<ReportKey>& keys,
                                                        std::ostream& out);

// What ListPackage raises for a package that does not check: what() names
// the package and the verdict, in the vendor tool's words.
class PackageRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Lists the files of the package at host_path (ListArchive), after its
// self-check. The payload is decoded into a file without a name
// (platform::OsFile::CreateUnnamed), so the listing needs no drive and
// leaves nothing behind, and read back the way the update reads it. A
// package that does not check raises PackageRefused; errors of the
// temporary file, the codec, the record file and the reader's refusals
// raise ZError (the archive's named as the package, shown).
void ListPackage(const std::string& host_path, const std::string& shown, std::ostream& out);

// Runs a command of a tool and returns its exit code: body's own, or 1
// after an error object (ZError, in its one-line text) or a
// std::runtime_error has been printed to stderr after "program: ".
int RunCommand(const std::string& program, const std::function<int()>& body);

}  // namespace tef

#endif  // TEF_PACKAGE_PACKAGE_REPORT_H_
