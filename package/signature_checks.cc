/*
 * Holds one process-wide pointer to the installed table of signature steps, plus a static library
 * table binding LoadTrustedKeys and a SignatureCheck factory. SetSignatureChecks swaps the pointer
 * and returns the previous one, so a caller can restore it.
 */
#include "package/signature_checks.h"

#include <stdexcept>

namespace tef {
namespace {

const SignatureChecks* installed = nullptr;

std::unique_ptr<SignatureVerifier> StartSignatureCheck(const PackageSignature& signature,
                                                       const PublicKey& key) {
  return std::make_unique<SignatureCheck>(signature, key);
}

}  // namespace

const SignatureChecks& LibrarySignatureChecks() {
  static const SignatureChecks checks{&LoadTrustedKeys, &StartSignatureCheck};
  return checks;
}

const SignatureChecks* SetSignatureChecks(const SignatureChecks* checks) {
  const SignatureChecks* replaced = installed;
  installed = checks;
  return replaced;
}

const SignatureChecks& InstalledSignatureChecks() {
  if (installed == nullptr) throw std::logic_error("no signature checks installed");
  return *installed;
}

}  // namespace tef
