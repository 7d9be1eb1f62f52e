// Copying one language out of a bilingual text, and TSLang, a bilingual text
// that hands out its parts.
//
// Copying differs from GetTextLang's extraction: text outside any marked
// section belongs to both languages. A marker opens a section of its own
// language that runs to the next marker; a marker of the same kind closes
// it (and is dropped), one of the other kind opens the other section.
#ifndef TEF_MESSAGES_LANG_TEXT_H_
#define TEF_MESSAGES_LANG_TEXT_H_

#include <string>
#include <string_view>

#include "messages/ad_obj.h"
#include "messages/lang.h"

namespace tef {

// The part of source for lang, with r_marker/u_marker opening the Russian
// and Ukrainian sections. kBoth gives the whole source unchanged. With
// exclude_leading a leading marker excludes its own language: the result is
// empty for that language, and for the other one the marker is skipped and
// the rest copied by the rule above.
std::string GetStringLang(TAGELangType lang, std::string_view source, char r_marker, char u_marker,
                          bool exclude_leading);

// The buffer form: copies the part into destination, ends it with a zero
// byte and returns the number of characters copied. length 0 means the
// source runs to its terminating zero; a negative length is the length of a
// source whose leading marker excludes its own language (exclude_leading).
// The part is never longer than the source, so destination must hold
// |length| + 1 bytes (the source's length + 1 for length 0). A null
// destination gives 0; a null source gives an empty part.
int GetStringLang(TAGELangType lang, char* destination, const char* source, int length,
                  char r_marker, char u_marker);
// The stored markers 0x04/0x05.
int GetStringLangH(TAGELangType lang, char* destination, const char* source, int length);
// The typed markers "^"/"&".
int GetStringLangC(TAGELangType lang, char* destination, const char* source, int length);

// A bilingual text (stored markers) kept with a terminating zero, and the
// length of the part GCLang gave last.
class TSLang {
 public:
  TSLang();

  std::string GAText() const;
  void SAText(std::string_view text);
  // The text, zero-terminated; never null.
  const char* GCText() const;
  // length 0 means text runs to its terminating zero; null stores "".
  void SCText(const char* text, int length = 0);

  // The length of the part GCLang gave last.
  int GLenText() const { return len_text_; }
  void SLenText(int length) { len_text_ = length; }

  // The part for lang by GetTextLang's rule.
  std::string GALang(TAGELangType lang) const;
  // The start of the part for lang inside the text; its length goes to
  // GLenText. The part is not zero-terminated.
  const char* GCLang(TAGELangType lang);

  // "U" for Ukrainian, "R" for Russian, "" for kBoth; GcLow in lower case.
  static std::string_view GcUpp(TAGELangType lang);
  static std::string_view GcLow(TAGELangType lang);

 private:
  int TextLength() const;

  TADObj text_;  // elements are characters; count = length + 1
  int len_text_ = 0;
};

}  // namespace tef

#endif  // TEF_MESSAGES_LANG_TEXT_H_
