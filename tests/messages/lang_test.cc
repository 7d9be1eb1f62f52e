/*
 * Tests how GetTextLang picks one language's part out of a text. In a stored text, byte 4 opens
 * the Russian part and byte 5 opens the Ukrainian part. When the typed flag is set, '^' and '&'
 * take their place. The call returns the part's length and writes its offset through the start
 * pointer, or returns the part itself as a string. The last two tests check how a control language
 * maps to a text language and what the language globals start as.
 */
#include "messages/lang.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scoped_language.h"

namespace tef {
namespace {

// Short names for the three text languages, used by every case below.
constexpr TAGELangType kUkr = TAGELangType::kUkrainian;
constexpr TAGELangType kRus = TAGELangType::kRussian;
constexpr TAGELangType kBoth = TAGELangType::kBoth;

struct Case {
  TAGELangType lang;
  std::string text;
  std::string part;
  int start;
};

// A part runs from just after its marker to the next marker or to the end. Text before the first
// marker is dropped: "lead\x04ru" gives "ru" at offset 5. kBoth, and any text with no marker,
// gives the whole text at offset 0. A text holding only the other language's marker gives an empty
// part.
TEST(GetTextLangTest, StoredMarkers) {
  const Case cases[] = {
      {kRus, "\x04ru\x05uk", "ru", 1},
      {kUkr, "\x04ru\x05uk", "uk", 4},
      {kRus, "\x05uk\x04ru", "ru", 4},
      {kUkr, "\x05uk\x04ru", "uk", 1},
      {kBoth, "\x04ru\x05uk", "\x04ru\x05uk", 0},
      {kRus, "plain", "plain", 0},
      {kUkr, "plain", "plain", 0},
      {kUkr, "\x04ru only", "", 0},
      {kRus, "\x05uk only", "", 0},
      {kRus, "\x04\x05uk", "", 1},
      {kUkr, "\x04\x05uk", "uk", 2},
      {kRus, "lead\x04ru", "ru", 5},
      {kRus, "", "", 0},
      // The typed markers mean nothing to stored texts.
      {kRus, "^ru&uk", "^ru&uk", 0},
  };
  for (const Case& c : cases) {
    int start = -1;
    // A length of 0 reads up to the terminating zero. Start begins at -1 so every case must write
    // it.
    const int length = GetTextLang(c.lang, c.text.c_str(), 0, false, &start);
    EXPECT_EQ(std::string(c.text.c_str() + start, length), c.part) << "text \"" << c.text << "\"";
    EXPECT_EQ(start, c.start) << "text \"" << c.text << "\"";
    EXPECT_EQ(GetTextLang(c.lang, c.text.c_str(), 0), c.part) << "text \"" << c.text << "\"";
  }
}

TEST(GetTextLangTest, TypedMarkers) {
  int start = 0;
  // With typed markers, '^' opens the Russian part and '&' the Ukrainian one. "^ru&uk" gives 2
  // bytes at offset 4 for Ukrainian and at offset 1 for Russian.
  EXPECT_EQ(GetTextLang(kUkr, "^ru&uk", 0, true, &start), 2);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(GetTextLang(kRus, "^ru&uk", 0, true, &start), 2);
  EXPECT_EQ(start, 1);
  // In typed mode the stored bytes 4 and 5 are plain characters, so all 6 bytes come back.
  EXPECT_EQ(GetTextLang(kRus, "\x04ru\x05uk", 0, true, &start), 6);
}

TEST(GetTextLangTest, LengthBoundsTheText) {
  // The Ukrainian marker lies beyond the given length.
  EXPECT_EQ(GetTextLang(kRus, "\x04ru\x05uk", 3), "ru");
  EXPECT_EQ(GetTextLang(kUkr, "\x04ru\x05uk", 3), "");
  // Embedded zero bytes count when the length is given.
  const std::string with_zero("\x04r\0u\x05", 5);
  EXPECT_EQ(GetTextLang(kRus, with_zero.data(), 5), std::string("r\0u", 3));
}

// A null text, or a negative length, returns 0 and resets start to 0. A null start pointer is
// allowed and the length still comes back.
TEST(GetTextLangTest, RefusesBadInput) {
  int start = 7;
  EXPECT_EQ(GetTextLang(kRus, nullptr, 0, false, &start), 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(GetTextLang(kRus, "abc", -1, false, &start), 0);
  EXPECT_EQ(GetTextLang(kRus, "abc", 0, false, nullptr), 3);
  EXPECT_EQ(GetTextLang(kRus, nullptr, 0), "");
}

// elg_End stands for the current interface language, read from IFaceLang at the time of the call.
// ScopedLanguage puts IFaceLang back when the test ends.
TEST(LangTest, ControlLanguageToTextLanguage) {
  EXPECT_EQ(TextLang(elg_Rus), kRus);
  EXPECT_EQ(TextLang(elg_Ukr), kUkr);
  const testing::ScopedLanguage language(elg_Rus);
  EXPECT_EQ(TextLang(elg_End), kRus);
  IFaceLang = elg_Ukr;
  EXPECT_EQ(TextLang(elg_End), kUkr);
}

// These values hold only if no earlier test has left a language global changed. The scoped guards
// above restore them.
TEST(LangTest, InitialState) {
  EXPECT_EQ(IFaceLang, elg_Ukr);
  EXPECT_EQ(LangIF, kRus);
  EXPECT_EQ(LangDocCur, kRus);
  EXPECT_EQ(LangDocDef, kRus);
  EXPECT_EQ(LanguageSelector(), 0);
}

}  // namespace
}  // namespace tef
