// The commands of tefpack. Each returns the process exit code: 0 done,
// 1 failed or (verify) the package does not check. Progress goes to stderr
// when it is a terminal (progress_line.h), results to stdout.
#ifndef TEF_TOOLS_TEFPACK_COMMANDS_H_
#define TEF_TOOLS_TEFPACK_COMMANDS_H_

#include <string>

namespace tef::tefpack {

// The update archive of tree, written to file.
int ArchiveCommand(const std::string& tree, const std::string& file);
// The package: image, the archive of tree encoded, the trailer. With a
// secret key file as sign, the package is signed with it (a signature block
// between the image and the payload, package/package_signature.h); without
// one it carries no block. A signed package gets package.minisig beside it
// as well, the same key's detached signature of the whole file in
// minisign's format (package/detached_signature.h). The same tree, image
// and key give the same package and signature byte for byte. An image with debug sections is taken with a
// warning on stderr.
int BuildCommand(const std::string& tree, const std::string& image, const std::string& package,
                 const std::string& sign);
// The package's check and signature (ReportPackageCheck). With a public key
// file as key, the signature is verified with it, and a package it does not
// verify (not signed by that key included) is a failure; a damaged
// signature block is one in any case. A detached signature beside the
// package (package.minisig, by tefpack or `minisign -S`) is reported too
// and must verify with the key given, or with the trusted key that made
// it.
int VerifyCommand(const std::string& package, const std::string& key);
int ListCommand(const std::string& package);
// A new key pair in minisign's formats: name.key, the secret key, encrypted
// with a password (key_password.h) unless none is given or no_password, and
// name.pub, the public key. Neither may exist; both are created owner-only
// and never through a link, and a failure leaves neither.
int KeygenCommand(const std::string& name, bool no_password);

// The release image installed with tefpack: TEF_INSTALLED_IMAGE, found
// from tefpack's own file (bin/tefpack, so ../TEF_INSTALLED_IMAGE), whatever
// the prefix. program_name is tefpack's argv[0], taken when its file
// cannot be told.
std::string InstalledReleaseImage(const std::string& program_name);

}  // namespace tef::tefpack

#endif  // TEF_TOOLS_TEFPACK_COMMANDS_H_
