// The last system error of the calling thread and its text.
//
// Every platform call that fails leaves its reason in errno (the "last
// error"); callers that report it read it here.
#ifndef TEF_PLATFORM_ERROR_H_
#define TEF_PLATFORM_ERROR_H_

#include <string>

namespace tef::platform {

int LastError();
void SetLastError(int code);

// The system's text for an error code in the program's locale, converted to
// Windows-1251, without a closing line break.
std::string SystemErrorText(int code);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_ERROR_H_
