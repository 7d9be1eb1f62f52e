// What the update says of its package's signature (package/trusted_keys.h):
// the refusal it shows when this machine's trusted keys do not admit the
// package, and the line a run's record keeps of the verdict. Texts are
// Windows-1251; "#" breaks the lines of a message window.
#ifndef TEF_UPDATE_PACKAGE_TRUST_H_
#define TEF_UPDATE_PACKAGE_TRUST_H_

#include <string>

#include "package/package_signature.h"
#include "package/trusted_keys.h"

namespace tef {

// The message of a refusal: verdict is none of kNotConfigured and
// kTrusted. It says which refusal it is and that the package must not be
// run.
std::string TrustRefusalText(TrustVerdict verdict, const TrustedKeys& trust,
                             const PackageSignature& signature);

// The record's words for the signature and the verdict (any verdict).
std::string SignatureRecordText(TrustVerdict verdict, const PackageSignature& signature);

}  // namespace tef

#endif  // TEF_UPDATE_PACKAGE_TRUST_H_
