/*
 * Tests the language-part copy functions and two holders. GetStringLangH uses stored markers and
 * GetStringLangC typed ones. Both copy the chosen language's parts, plus any text outside a part,
 * into a buffer and end it with a zero. TSLang keeps one marked text and gives its whole text or
 * one language's part. TADObj is a block of fixed-size items whose count can grow, shrink or be
 * cleared by byte range.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "messages/ad_obj.h"
#include "messages/lang_text.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

using namespace std::string_literals;

constexpr TAGELangType kUkr = TAGELangType::kUkrainian;
constexpr TAGELangType kRus = TAGELangType::kRussian;
constexpr TAGELangType kBoth = TAGELangType::kBoth;

// Runs the buffer form with the stored markers over source.
std::string CopyH(TAGELangType lang, const std::string& source, int length) {
  // Every byte starts as 0x7f, so a zero found at the returned length must have been written by
  // the copy itself.
  std::string destination(source.size() + 1, '\x7f');
  const int copied = GetStringLangH(lang, destination.data(), source.c_str(), length);
  EXPECT_EQ(destination[copied], '\0') << "source \"" << source << "\"";
  return destination.substr(0, copied);
}

struct CopyCase {
  std::string source;
  std::string russian;
  std::string ukrainian;
};

// A marker opens its language's part. The same marker again closes it, while the other marker
// switches parts. Text outside any part goes to both languages: "a\x04r\x04b" gives "arb" in
// Russian and "ab" in Ukrainian.
TEST(GetStringLangTest, SectionsAndCommonText) {
  const CopyCase cases[] = {
      {"\x04"s + "Да"_w + "\x05" + "Так"_w, "Да"_w, "Так"_w},
      {"plain", "plain", "plain"},
      {"a\x04r\x04"
       "b",
       "arb", "ab"},  // a same-kind marker closes the section
      {"a\x05u\x05"
       "b",
       "ab", "aub"},
      {"a\x04r\x05u", "ar", "au"},
      {"\x04\x05u", "", "u"},
      {"", "", ""},
  };
  for (const CopyCase& c : cases) {
    EXPECT_EQ(CopyH(kRus, c.source, 0), c.russian) << "source \"" << c.source << "\"";
    EXPECT_EQ(CopyH(kUkr, c.source, 0), c.ukrainian) << "source \"" << c.source << "\"";
    EXPECT_EQ(CopyH(kBoth, c.source, 0), c.source) << "source \"" << c.source << "\"";
  }
}

// With a negative length, its size is the length. A marker at offset 0 then gives the whole text
// to the other language, so "\x04abc" is empty in Russian and "abc" in Ukrainian.
TEST(GetStringLangTest, NegativeLengthLetsALeadingMarkerExcludeItsLanguage) {
  const std::string text =
      "\x04"
      "abc";
  const int length = -static_cast<int>(text.size());
  EXPECT_EQ(CopyH(kRus, text, length), "");
  EXPECT_EQ(CopyH(kUkr, text, length), "abc");
  // Without a leading marker the sign only gives the length.
  EXPECT_EQ(CopyH(kRus, "x\x04r\x05u", -5), "xr");
  EXPECT_EQ(CopyH(kUkr, "\x05u\x04r", -4), "");
  EXPECT_EQ(CopyH(kRus, "\x05u\x04r", -4), "ur");
}

TEST(GetStringLangTest, LengthBoundsTheSourceAndTypedMarkersWork) {
  // Length 3 takes "ab\x05". The Ukrainian part has opened but holds nothing yet.
  EXPECT_EQ(CopyH(kUkr, "ab\x05uv", 3), "ab");
  char destination[16];
  EXPECT_EQ(GetStringLangC(kUkr, destination, "^ru&uk", 0), 2);
  EXPECT_STREQ(destination, "uk");
  EXPECT_EQ(GetStringLangC(kRus, destination, "^ru&uk", 0), 2);
  EXPECT_STREQ(destination, "ru");
}

// A null destination returns 0 and writes nothing. A null source, or the lowest int as length,
// returns 0 and leaves the destination empty.
TEST(GetStringLangTest, RefusesBadBuffers) {
  char destination[4] = "xyz";
  EXPECT_EQ(GetStringLangH(kRus, nullptr, "abc", 0), 0);
  EXPECT_EQ(GetStringLangH(kRus, destination, nullptr, 5), 0);
  EXPECT_STREQ(destination, "");
  std::strcpy(destination, "xyz");
  EXPECT_EQ(GetStringLangH(kRus, destination, "abc", std::numeric_limits<int>::min()), 0);
  EXPECT_STREQ(destination, "");
}

TEST(TSLangTest, PartsOfTheStoredText) {
  TSLang text;
  EXPECT_EQ(text.GAText(), "");
  EXPECT_STREQ(text.GCText(), "");
  const std::string both = "\x04"s + "Да"_w + "\x05" + "Так"_w;
  text.SAText(both);
  EXPECT_EQ(text.GAText(), both);
  EXPECT_EQ(text.GALang(kRus), "Да"_w);
  EXPECT_EQ(text.GALang(kUkr), "Так"_w);
  EXPECT_EQ(text.GALang(kBoth), both);

  // GCLang returns a pointer into the stored text. GLenText then gives the length of that part, so
  // the pair reads it without a copy.
  const char* part = text.GCLang(kUkr);
  EXPECT_EQ(std::string(part, text.GLenText()), "Так"_w);
  part = text.GCLang(kRus);
  EXPECT_EQ(std::string(part, text.GLenText()), "Да"_w);

  // A length takes only that prefix. A null text empties the holder, and then GCLang gives the
  // same pointer as GCText with length 0.
  text.SCText("abcdef", 3);
  EXPECT_STREQ(text.GCText(), "abc");
  text.SCText(nullptr);
  EXPECT_EQ(text.GAText(), "");
  EXPECT_EQ(text.GCLang(kRus), text.GCText());
  EXPECT_EQ(text.GLenText(), 0);
}

TEST(TSLangTest, LanguageLetters) {
  EXPECT_EQ(TSLang::GcUpp(kUkr), "U");
  EXPECT_EQ(TSLang::GcUpp(kRus), "R");
  EXPECT_EQ(TSLang::GcUpp(kBoth), "");
  EXPECT_EQ(TSLang::GcLow(kUkr), "u");
  EXPECT_EQ(TSLang::GcLow(kRus), "r");
  EXPECT_EQ(TSLang::GcLow(kBoth), "");
}

TEST(TADObjTest, GrowsWithZeroedTailAndKeepsContents) {
  // The item size is 4 and the minimum count is 3. The first SCount(1) allocates 3 × 4 = 12 bytes.
  // SCount(5) grows the block to 20 bytes, keeps the old bytes and zeroes the new ones. GObj gives
  // null for index 5, past the count, and for -1.
  TADObj array(4, 3);
  EXPECT_EQ(array.GObj(0), nullptr);
  array.SCount(1);
  EXPECT_EQ(array.capacity(), 12) << "the minimum count sizes the first block";
  std::memcpy(array.GObj(0), "abcd", 4);
  array.SCount(5);
  EXPECT_EQ(array.capacity(), 20);
  EXPECT_EQ(std::memcmp(array.GObj(0), "abcd", 4), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(array.GObj(1)), 16), std::string(16, '\0'));
  EXPECT_NE(array.GObj(4), nullptr);
  EXPECT_EQ(array.GObj(5), nullptr);
  EXPECT_EQ(array.GObj(-1), nullptr);
  array.SCount(2);
  EXPECT_EQ(array.count(), 2);
  EXPECT_EQ(array.capacity(), 20) << "shrinking keeps the block";
}

TEST(TADObjTest, ClearAndAssign) {
  // The item size is 1, so counts and offsets below are bytes. Clear clamps a negative start to 0,
  // and a negative length runs to the end. Clear(3, 1000) zeroes from byte 3 to the end of the
  // block.
  TADObj array(1, 0);
  array.Assign("abcdef", 6);
  EXPECT_EQ(std::string(static_cast<const char*>(array.GObj(0)), 6), "abcdef");
  array.Clear(-5, 2);
  EXPECT_EQ(std::string(static_cast<const char*>(array.GObj(0)), 6), std::string("\0\0cdef", 6));
  array.Clear(4, -1);
  EXPECT_EQ(std::string(static_cast<const char*>(array.GObj(0)), 6), std::string("\0\0cd\0\0", 6));
  array.Clear(3, 1000);  // cut to the block
  // A source inside the block itself, growing past it.
  array.Assign(array.GObj(2), 10);
  EXPECT_EQ(array.count(), 10);
  EXPECT_EQ(std::string(static_cast<const char*>(array.GObj(0)), 10),
            std::string("c\0\0\0\0\0\0\0\0\0", 10));
  // A null source zero-fills the count given, and a negative count becomes 0.
  array.Assign(nullptr, 3);
  EXPECT_EQ(std::string(static_cast<const char*>(array.GObj(0)), 3), std::string(3, '\0'));
  array.SCount(-4);
  EXPECT_EQ(array.count(), 0);
}

}  // namespace
}  // namespace tef
