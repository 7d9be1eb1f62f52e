// Whether the program's output reaches a person at a terminal, where a
// line may be rewritten in place, or a file or a pipe, which keeps every
// byte written.
#ifndef TEF_PLATFORM_TERMINAL_H_
#define TEF_PLATFORM_TERMINAL_H_

namespace tef::platform {

bool StandardErrorIsTerminal();

}  // namespace tef::platform

#endif  // TEF_PLATFORM_TERMINAL_H_
