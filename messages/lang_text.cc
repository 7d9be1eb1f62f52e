/*
 * Copies one language out of a bilingual text with a scan that toggles sections, and wraps a
 * zero-terminated bilingual text in TSLang. The buffer overloads read the sign of length as
 * exclude_leading before delegating to the string_view form. TSLang locates its parts with
 * GetTextLang rather than the section scan. It keeps its characters in text_ with one element more
 * than the text, so a zero always follows the text.
 */
#include "messages/lang_text.h"

#include <cstring>
#include <limits>

namespace tef {

std::string GetStringLang(TAGELangType lang, std::string_view source, char r_marker, char u_marker,
                          bool exclude_leading) {
  if (lang != TAGELangType::kRussian && lang != TAGELangType::kUkrainian) {
    return std::string(source);
  }
  const char own_marker = lang == TAGELangType::kRussian ? r_marker : u_marker;
  if (exclude_leading && !source.empty() &&
      (source.front() == r_marker || source.front() == u_marker)) {
    // With exclude_leading, "^abc" gives "" for Russian; for Ukrainian the "^" is dropped and
    // "abc" is scanned.
    if (source.front() == own_marker) return std::string();
    source.remove_prefix(1);
  }
  std::string part;
  part.reserve(source.size());
  char section = 0;  // the marker that opened the current section, 0 outside
  for (char ch : source) {
    if (ch == r_marker || ch == u_marker) {
      // For "a^b&c^d" with markers '^'/'&', Russian keeps "abd" and Ukrainian keeps "ac". A marker
      // equal to the open section closes it; any other marker opens its own section.
      section = ch == section ? 0 : ch;
    } else if (section == 0 || section == own_marker) {
      part.push_back(ch);
    }
  }
  return part;
}

int GetStringLang(TAGELangType lang, char* destination, const char* source, int length,
                  char r_marker, char u_marker) {
  if (!destination) return 0;
  std::string part;
  // Negating INT_MIN would overflow int, so that length yields an empty part instead.
  if (source && length != std::numeric_limits<int>::min()) {
    const std::size_t size =
        length == 0 ? std::strlen(source) : static_cast<std::size_t>(length < 0 ? -length : length);
    part = GetStringLang(lang, std::string_view(source, size), r_marker, u_marker, length < 0);
  }
  if (!part.empty()) std::memcpy(destination, part.data(), part.size());
  // Written even for an empty part, so destination always ends in a zero byte.
  destination[part.size()] = '\0';
  return static_cast<int>(part.size());
}

int GetStringLangH(TAGELangType lang, char* destination, const char* source, int length) {
  return GetStringLang(lang, destination, source, length, LangRh, LangUh);
}

int GetStringLangC(TAGELangType lang, char* destination, const char* source, int length) {
  return GetStringLang(lang, destination, source, length, LangRc, LangUc);
}

// Starts with an empty, zero-terminated text so GCText never returns null.
TSLang::TSLang() : text_(1, 1) { SCText(nullptr); }

int TSLang::TextLength() const { return text_.count() - 1; }

std::string TSLang::GAText() const { return std::string(GCText(), TextLength()); }

void TSLang::SAText(std::string_view text) {
  // The extra element holds the terminating zero that GCText callers rely on.
  text_.SCount(static_cast<int>(text.size()) + 1);
  if (!text.empty()) std::memcpy(text_.GObj(0), text.data(), text.size());
  *static_cast<char*>(text_.GObj(static_cast<int>(text.size()))) = '\0';
}

const char* TSLang::GCText() const { return static_cast<const char*>(text_.GObj(0)); }

void TSLang::SCText(const char* text, int length) {
  if (!text || length < 0) {
    SAText({});
  } else {
    SAText(std::string_view(text, length == 0 ? std::strlen(text) : length));
  }
}

std::string TSLang::GALang(TAGELangType lang) const {
  return GetTextLang(lang, GCText(), TextLength());
}

const char* TSLang::GCLang(TAGELangType lang) {
  int start = 0;
  // Storing the length here is what pairs GLenText with the most recent GCLang call.
  len_text_ = GetTextLang(lang, GCText(), TextLength(), false, &start);
  // When the marker is absent, start stays 0 and the length is 0, so the pointer is the text's
  // start with an empty part.
  return GCText() + start;
}

std::string_view TSLang::GcUpp(TAGELangType lang) {
  switch (lang) {
    case TAGELangType::kUkrainian:
      return "U";
    case TAGELangType::kRussian:
      return "R";
    default:
      return "";
  }
}

std::string_view TSLang::GcLow(TAGELangType lang) {
  switch (lang) {
    case TAGELangType::kUkrainian:
      return "u";
    case TAGELangType::kRussian:
      return "r";
    default:
      return "";
  }
}

}  // namespace tef
