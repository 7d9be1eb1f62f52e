// The licence terms of the update, which a person accepts in the licence
// dialog and an administrator with --accept-licence.
#ifndef TEF_UPDATE_LICENCE_H_
#define TEF_UPDATE_LICENCE_H_

#include <string>

namespace tef {

// Windows-1251, lines joined by "\n".
std::string LicenceText();

}  // namespace tef

#endif  // TEF_UPDATE_LICENCE_H_
