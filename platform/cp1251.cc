/*
 * Converts whole texts between Windows-1251 and UTF-8 using the header's per-character mappings:
 * each byte becomes one to three UTF-8 bytes, and each decoded UTF-8 sequence becomes one byte or
 * "?".
 */
#include "platform/cp1251.h"

namespace tef {

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const char32_t cp = Cp1251ToCodePoint(static_cast<unsigned char>(ch));
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool Utf8ToCp1251(std::string_view utf8, std::string* out) {
  out->clear();
  out->reserve(utf8.size());
  bool exact = true;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // A malformed sequence decodes to 0xFFFFFFFF, which no mapping holds, so it also yields -1.
    const int byte = Cp1251FromCodePoint(DecodeUtf8(utf8, &pos));
    if (byte < 0) {
      exact = false;
      out->push_back('?');
    } else {
      out->push_back(static_cast<char>(byte));
    }
  }
  return exact;
}

}  // namespace tef
