// Single names (one path component) as the program sees them, and the masks
// that select them.
//
// A program name is Windows-1251 text. It is valid when it is not empty, is
// not "." or "..", and holds no control character (0x00-0x1F) and none of
// \ / : * ? " < > |. Only valid names are turned into host names, and a host
// name is shown to the program only when it converts exactly to a valid
// program name: any other host name (characters outside Windows-1251,
// malformed UTF-8, a "\" or ":" in it) is invisible to the program, so no
// program text ever names a different file than the one it was made from.
#ifndef TEF_PLATFORM_NAMES_H_
#define TEF_PLATFORM_NAMES_H_

#include <string>
#include <string_view>

namespace tef::platform {

// The longest program path text, in characters.
inline constexpr std::size_t kMaxPath = 260;

bool IsValidProgramName(std::string_view name);

// The program name of a host name (UTF-8); false when the host name cannot
// be shown (see above). *name is overwritten and keeps its capacity, so a
// listing reuses one buffer.
bool HostNameToProgram(std::string_view host_name, std::string* name);

// Case-insensitive equality under the program's case rule (Cp1251Upper).
bool SameProgramName(std::string_view a, std::string_view b);

// Whether a program name matches a mask of "*" (any run of characters) and
// "?" (one character), case-insensitively. A mask ending in ".*" also
// matches the name without that part, so "*.*" matches every name and
// "tef.*" matches "tef".
bool MatchesMask(std::string_view name, std::string_view mask);

bool HasWildcards(std::string_view mask);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_NAMES_H_
