// The texts tefrec shows: program texts (Windows-1251) converted to UTF-8,
// and the file names a person types turned into the program's names.
#ifndef TEF_TOOLS_TEFREC_TEXTS_H_
#define TEF_TOOLS_TEFREC_TEXTS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "messages/errors.h"

namespace tef::tefrec {

// The program name of a host file name as typed (UTF-8, absolute or
// relative to the current folder). Raises std::runtime_error naming the
// file when it has characters outside Windows-1251 or lies on no drive.
std::string ProgramNameOf(const std::string& typed);

// The message an error object stands for (its catalogue text composed with
// its values), in UTF-8 on one line.
std::string ShownText(const ZError& error);

// At most this many characters of a body are shown.
inline constexpr std::size_t kPreviewChars = 40;

// A one-line preview of a record body, in double quotes: a text record
// (a 16-bit length that matches the rest of the body) shows its text, any
// other body its bytes. Control characters and the byte the code page lacks
// show as "."; a longer body ends in "...".
std::string Preview(std::string_view body);

}  // namespace tef::tefrec

#endif  // TEF_TOOLS_TEFREC_TEXTS_H_
