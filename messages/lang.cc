/*
 * Keeps the process-wide language selector and maps control languages to text languages.
 * GetTextLang finds one language's part of a bilingual text as an offset and a length, and the
 * string overload copies that span out.
 */
#include "messages/lang.h"

#include <cstring>

namespace tef {

namespace {

std::uint8_t language_selector = 0;

}  // namespace

std::uint8_t LanguageSelector() { return language_selector; }

void SetLanguageSelector(std::uint8_t selector) { language_selector = selector; }

TAGELangType TextLang(ELang lang) {
  if (lang == elg_End) lang = IFaceLang;
  return lang == elg_Rus ? TAGELangType::kRussian : TAGELangType::kUkrainian;
}

int GetTextLang(TAGELangType lang, const char* text, int length, bool typed, int* start) {
  if (start) *start = 0;
  if (!text || length < 0) return 0;
  const std::string_view whole(text, length == 0 ? std::strlen(text) : length);
  const std::size_t r = whole.find(typed ? LangRc : LangRh);
  const std::size_t u = whole.find(typed ? LangUc : LangUh);
  const bool russian = lang == TAGELangType::kRussian;
  // kBoth, or a text with neither marker, yields the whole text at offset 0.
  if ((!russian && lang != TAGELangType::kUkrainian) ||
      (r == std::string_view::npos && u == std::string_view::npos)) {
    return static_cast<int>(whole.size());
  }
  const std::size_t own = russian ? r : u;
  const std::size_t other = russian ? u : r;
  if (own == std::string_view::npos) return 0;
  const std::size_t from = own + 1;
  // The other marker ends the part only when it comes later. For "\x04abc\x05de", Russian gives
  // from 1, to 4, length 3. Ukrainian gives from 5, and since the Russian marker lies before it,
  // runs to the end for length 2.
  const std::size_t to = other != std::string_view::npos && other > own ? other : whole.size();
  if (start) *start = static_cast<int>(from);
  return static_cast<int>(to - from);
}

std::string GetTextLang(TAGELangType lang, const char* text, int length) {
  int start = 0;
  const int part = GetTextLang(lang, text, length, false, &start);
  return part > 0 ? std::string(text + start, part) : std::string();
}

}  // namespace tef
