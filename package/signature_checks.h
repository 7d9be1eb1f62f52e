// The two steps of checking a package's signature that need the
// cryptography library: reading this machine's trusted keys (their files are
// base64 text) and verifying a signature within the checksum's pass. The
// update reaches them through the table installed here, never directly, so
// that code which only drives the update carries no copy of the library
// unless its program installs the library's table.
//
// A program that runs the update installs LibrarySignatureChecks() before it
// starts, as it installs its message presenter; so do the tests' mains.
#ifndef TEF_PACKAGE_SIGNATURE_CHECKS_H_
#define TEF_PACKAGE_SIGNATURE_CHECKS_H_

#include <memory>

#include "package/package_signature.h"
#include "package/trusted_keys.h"

namespace tef {

struct SignatureChecks {
  TrustedKeys (*load_trusted_keys)();
  std::unique_ptr<SignatureVerifier> (*start_verifier)(const PackageSignature& signature,
                                                       const PublicKey& key);
};

// The library's own: LoadTrustedKeys and SignatureCheck.
const SignatureChecks& LibrarySignatureChecks();

// Installs checks for the update (not owned; null for none) and returns the
// table installed before.
const SignatureChecks* SetSignatureChecks(const SignatureChecks* checks);
// The table installed; raises std::logic_error when none is, so that a
// program that forgot it fails at once rather than run unchecked.
const SignatureChecks& InstalledSignatureChecks();

}  // namespace tef

#endif  // TEF_PACKAGE_SIGNATURE_CHECKS_H_
