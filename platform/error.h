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

// The text for an error code, Windows-1251, without a closing line break:
// the program's own Russian words for the common reasons (ENOENT, EACCES,
// EPERM, ENOSPC, EROFS, ENOTDIR, EISDIR, ELOOP, EXDEV, EBUSY, ETXTBSY,
// EDQUOT, EIO), else the system's text in the program's locale.
std::string SystemErrorText(int code);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_ERROR_H_
