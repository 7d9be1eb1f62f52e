// Whether the program's output reaches a person at a terminal, where a
// line may be rewritten in place, or a file or a pipe, which keeps every
// byte written; and a password typed at the terminal.
#ifndef TEF_PLATFORM_TERMINAL_H_
#define TEF_PLATFORM_TERMINAL_H_

#include <cstddef>
#include <string>

namespace tef::platform {

bool StandardErrorIsTerminal();

// The longest password ReadTerminalPassword takes, in bytes.
inline constexpr std::size_t kPasswordMaxBytes = 1024;

// Writes prompt to the process's controlling terminal (/dev/tty, not the
// standard streams, which a script may have redirected) and reads one line
// from it with echo off, so the password never shows; echo is restored
// before returning. The line break that ends it is not kept (nor a
// carriage return before it). False, with the reason in the last error,
// when the process has no terminal (ENXIO) or reading fails; a line longer
// than kPasswordMaxBytes fails with EMSGSIZE, and one that ends without a
// line break (the terminal closed) with ENODATA.
bool ReadTerminalPassword(const std::string& prompt, std::string* password);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_TERMINAL_H_
