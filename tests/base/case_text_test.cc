/*
 * Checks the case helpers against fixed expectations. The whole-string cases go through Upper and
 * Lower, which convert a copy in place with no delimiters. The other tests cover stopping at
 * delimiter characters, copying into a buffer without a terminator, counted copies and null input,
 * each returning how many characters it handled.
 */
#include "base/case_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tef {
namespace {

std::string Upper(std::string text) {
  CharToUpperLowerDelim(text.data(), true, nullptr);
  return text;
}

std::string Lower(std::string text) {
  CharToUpperLowerDelim(text.data(), false, nullptr);
  return text;
}

TEST(CaseTextTest, FollowsTheProgramRule) {
  struct Case {
    std::string text, upper, lower;
  } cases[] = {
      {"abcxyz ABCXYZ 09_", "ABCXYZ ABCXYZ 09_", "abcxyz abcxyz 09_"},
      {"абвгдежзийклмнопрстуфхцчшщъыьэюя"_w, "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_w,
       "абвгдежзийклмнопрстуфхцчшщъыьэюя"_w},
      // Ukrainian і/І become the Latin letters; є/Є and ї/Ї pair up.
      {"іїє"_w, "IЇЄ"_w, "iїє"_w},
      {"ІЇЄ"_w, "IЇЄ"_w, "iїє"_w},
      // ё, ґ and their capitals stay as they are.
      {"ёЁґҐ"_w, "ёЁґҐ"_w, "ёЁґҐ"_w},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Upper(c.text), c.upper) << Cp1251ToUtf8(c.text);
    EXPECT_EQ(Lower(c.text), c.lower) << Cp1251ToUtf8(c.text);
  }
  EXPECT_EQ(SimvToUpper('q'), 'Q');
  EXPECT_EQ(nkSimvToUpper("я"_w[0]), "Я"_w[0]);
  EXPECT_EQ(nkSimvToLower("Я"_w[0]), "я"_w[0]);
}

TEST(CaseTextTest, StopsAtDelimiters) {
  char text[] = "abc.def\\ghi";
  // Conversion stops before the first character in the delimiter set, returning 3 for "abc"; an
  // empty set converts all 11 characters.
  EXPECT_EQ(CharToUpperLowerDelim(text, true, "\\."), 3);
  EXPECT_STREQ(text, "ABC.def\\ghi");
  EXPECT_EQ(CharToUpperLowerDelim(text + 4, true, "\\"), 3);
  EXPECT_STREQ(text, "ABC.DEF\\ghi");
  EXPECT_EQ(CharToUpperLowerDelim(text, false, ""), 11);
  EXPECT_STREQ(text, "abc.def\\ghi");

  char dst[16] = "..............";
  EXPECT_EQ(CopyToUpperLowerDelim(dst, "name.ext", true, "."), 4);
  EXPECT_STREQ(dst, "NAME..........");  // no terminator written
  EXPECT_EQ(CopyToUpperLowerDelim(dst, "x", true, nullptr), 1);
  EXPECT_EQ(CharToUpperLowerDelim(nullptr, true, nullptr), 0);
}

TEST(CaseTextTest, ConvertsCountedCopies) {
  char dst[16] = "...........";
  // A count limits the copy, and a count of 0 takes the whole source, so "XYZ" gives 3.
  EXPECT_EQ(CharToUpperLowerLen(true, dst, "abcdef", 3), 3);
  EXPECT_STREQ(dst, "ABC........");
  EXPECT_EQ(CharToUpperLowerLen(false, dst, "XYZ", 0), 3);
  EXPECT_STREQ(dst, "xyz........");
  char same[] = "Mixed";
  // Source and destination may be the same buffer.
  EXPECT_EQ(CharToUpperLowerLen(true, same, same, 0), 5);
  EXPECT_STREQ(same, "MIXED");
  EXPECT_EQ(CharToUpperLowerLen(true, nullptr, "abc", 0), 0);
}

}  // namespace
}  // namespace tef
