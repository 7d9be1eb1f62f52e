#include "tools/tefrec/texts.h"

#include <algorithm>
#include <stdexcept>

#include "messages/error_text.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/path.h"
#include "recfile/byte_view.h"

namespace tef::tefrec {
namespace {

// The byte Windows-1251 has no character for.
constexpr unsigned char kNoCharacter = 0x98;
constexpr std::size_t kTextLengthWord = 2;

}  // namespace

std::string ProgramNameOf(const std::string& typed) {
  std::string text;
  // Utf8ToCp1251 reports false when some character has no byte in the code page; the name is
  // refused before any path handling.
  if (!Utf8ToCp1251(typed, &text)) {
    throw std::runtime_error(typed + ": the name has characters outside Windows-1251");
  }
  std::string name;
  if (!platform::TypedPathToProgram(text, &name)) {
    throw std::runtime_error(typed + ": the name cannot be used (" +
                             Cp1251ToUtf8(platform::SystemErrorText(platform::LastError())) + ")");
  }
  return name;
}

std::string ShownText(const ZError& error) { return Cp1251ToUtf8(ErrorLineText(error)); }

std::string Preview(std::string_view body) {
  // A body of 7 bytes whose first two little-endian bytes read 5 is taken as text: the length word
  // is dropped and the 5 text bytes are previewed.
  if (body.size() >= kTextLengthWord && LoadLe16(body.data()) == body.size() - kTextLengthWord) {
    body.remove_prefix(kTextLengthWord);
  }
  std::string shown(body.substr(0, kPreviewChars));
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    // Replacement is done on the code-page bytes before conversion, so each unshowable byte
    // becomes exactly one '.'.
    if (byte < 0x20 || byte == 0x7F || byte == kNoCharacter) c = '.';
  }
  // The ellipsis depends on the body left after the length word: 41 text bytes show 40 and then
  // "...".
  return "\"" + Cp1251ToUtf8(shown) + (body.size() > kPreviewChars ? "...\"" : "\"");
}

}  // namespace tef::tefrec
