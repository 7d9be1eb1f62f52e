// The password of a secret key file: TEFPACK_KEY_PASSWORD when it is set,
// for scripts, which have no one to type it; otherwise typed at the
// terminal without echo. Failures raise std::runtime_error.
#ifndef TEF_TOOLS_TEFPACK_KEY_PASSWORD_H_
#define TEF_TOOLS_TEFPACK_KEY_PASSWORD_H_

#include <string>

namespace tef::tefpack {

inline constexpr char kKeyPasswordVariable[] = "TEFPACK_KEY_PASSWORD";

// The password of the existing key file key_file (a host path).
std::string KeyPassword(const std::string& key_file);

// The password a new key file is to be encrypted with; at a terminal it is
// typed twice, and the two must agree. Empty: the key is stored
// unencrypted.
std::string NewKeyPassword(const std::string& key_file);

}  // namespace tef::tefpack

#endif  // TEF_TOOLS_TEFPACK_KEY_PASSWORD_H_
