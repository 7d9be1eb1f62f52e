/*
 * Pins down how the integer text helpers read and write decimal numbers: a lenient reader that
 * reports how many characters it used, and writers that return how many characters they produced.
 * Most tests run a table of cases through one helper and compare both the value and that count, so
 * a change to either breaks a row.
 */
#include "base/int_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tef {
namespace {

// Per the rows, blanks and signs may mix before the digits, and a minus anywhere among them makes
// the value negative, as "+-+-3" gives -3. Reading stops before the first other character or the
// terminator, which is not counted, or after max_len characters. max_len 0 sets no such limit.
TEST(CharToIntTest, ParsesByTheLenientRule) {
  struct Case {
    const char* text;
    char terminator;
    int max_len;
    int value, consumed;
  } cases[] = {
      {" -+12x", 0, 0, -12, 5},   {"1234567890", 0, 0, 123456789, 9},  // at most nine digits
      {"  42", 0, 0, 42, 4},      {"- - 7", 0, 0, -7, 5},              // signs among the blanks
      {"+-+-3", 0, 0, -3, 5},     {"abc", 0, 0, 0, 0},
      {"  ", 0, 0, 0, 2},         {"12;34", ';', 0, 12, 2},
      {" 12", ' ', 0, 0, 0},                                 // a blank terminator ends at once
      {"-12 34", ' ', 0, -12, 3}, {"  12345", 0, 4, 12, 4},  // max_len bounds blanks and digits
      {"", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that the parser writes the count even when it reads nothing.
    int consumed = -1;
    EXPECT_EQ(CharToInt(c.text, &consumed, c.terminator, c.max_len), c.value)
        << '"' << c.text << '"';
    EXPECT_EQ(consumed, c.consumed) << '"' << c.text << '"';
  }
  int consumed = -1;
  // A null text yields 0 and still sets the count to 0.
  EXPECT_EQ(CharToInt(nullptr, &consumed), 0);
  EXPECT_EQ(consumed, 0);
}

// The cursor forms move the pointer to the first unread character, so "12 -5 x" gives 12, then -5
// from the same cursor, leaving " x".
TEST(CharToIntTest, CursorAndWrapperForms) {
  const char* cursor = "12 -5 x";
  EXPECT_EQ(CharToInt(&cursor), 12);
  EXPECT_EQ(Txt_Int(&cursor), -5);
  EXPECT_STREQ(cursor, " x");

  const char* limited = "123456";
  EXPECT_EQ(Txt_Int(&limited, 2), 12);
  EXPECT_STREQ(limited, "3456");

  int consumed = 0;
  EXPECT_EQ(Txt_Int("  77z", &consumed), 77);
  EXPECT_EQ(consumed, 4);
  EXPECT_EQ(Txt_Int("98765", 3), 987);
  EXPECT_EQ(Txt_Int("-31"), -31);
  EXPECT_EQ(AnsiToInt(" +8"), 8);
  EXPECT_EQ(CharToInt(static_cast<const char**>(nullptr)), 0);
}

TEST(IntToCharTest, WritesDigits) {
  struct Case {
    int value;
    char zero_char;
    std::string text;
  } cases[] = {
      {0, 0, ""},
      {0, '0', "0"},
      {0, '-', "-"},
      {7, 0, "7"},
      {-305, 0, "-305"},
      {INT_MAX, 0, "2147483647"},
      {INT_MIN, 0, "-2147483648"},
  };
  for (const Case& c : cases) {
    // IntToChar adds no terminating zero, so the zeroed buffer lets the result be compared by its
    // returned length.
    char dst[16] = {};
    const int length = IntToChar(c.value, dst, c.zero_char);
    EXPECT_EQ(std::string(dst, length), c.text) << c.value;
    char terminated[16];
    // IntToCharE writes the same digits plus the terminator and counts it, giving length + 1.
    // zero_char decides what zero becomes: nothing when it is 0.
    EXPECT_EQ(IntToCharE(c.value, terminated, ';', c.zero_char), length + 1) << c.value;
    EXPECT_EQ(std::string(terminated, length + 1), c.text + ";") << c.value;
  }
  EXPECT_EQ(IntToChar(5, nullptr, '0'), 0);
  char dst[4];
  EXPECT_EQ(Int_Txt(0, dst), 1);
  EXPECT_EQ(dst[0], '0');
}

// A value wider than the field, such as -100 in three places, fills the whole width with '*'.
// Shorter values are right-aligned in the fill character.
TEST(IntToCharTest, AlignsInWidth) {
  struct Case {
    int value, width;
    char fill;
    std::string text;
  } cases[] = {
      {12345, 3, ' ', "***"}, {123, 3, ' ', "123"}, {42, 5, ' ', "   42"},
      {0, 3, '0', "000"},     {-7, 4, '.', "..-7"}, {-100, 3, ' ', "***"},
  };
  for (const Case& c : cases) {
    char dst[16];
    EXPECT_EQ(AlignIntToChar(c.value, dst, c.width, c.fill), c.width) << c.value;
    EXPECT_EQ(std::string(dst, c.width), c.text) << c.value;
    EXPECT_EQ(IntToAnsi(c.value, c.width, c.fill), c.text) << c.value;
  }
  // A width of 0 writes nothing, and a negative width gives an empty string.
  char dst[4];
  EXPECT_EQ(AlignIntToChar(5, dst, 0, ' '), 0);
  EXPECT_EQ(IntToAnsi(5, -2, ' '), "");
}

TEST(IntToAnsiTest, StringForms) {
  EXPECT_EQ(IntToAnsi(0), "0");
  EXPECT_EQ(IntToAnsi(0, false), "");
  EXPECT_EQ(IntToAnsi(-12, true), "-12");
  EXPECT_EQ(IntToAnsi(0, '|', 0), "|");
  EXPECT_EQ(IntToAnsi(15, '|', '0'), "15|");
}

// Width 0 ignores the radix. Hex digits are upper case, and a negative value in radix 16 shows its
// 32-bit pattern, so -1 gives eight F's despite a width of 2.
TEST(DIntToStrTest, RadixAndPadding) {
  struct Case {
    int value, width;
    char fill;
    int radix;
    std::string text;
  } cases[] = {
      {255, 0, ' ', 16, "255"},  // width 0: plain decimal whatever the radix
      {255, 4, '0', 16, "00FF"},      {5, 6, ' ', 2, "   101"},
      {123456, 3, ' ', 10, "123456"},  // longer numbers are not cut
      {-5, 4, ' ', 10, "  -5"},       {-1, 2, '0', 16, "FFFFFFFF"},
      {42, 4, ' ', 99, "  42"},  // an impossible radix gives decimal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DIntToStr(c.value, c.width, c.fill, c.radix), c.text)
        << c.value << " width " << c.width << " radix " << c.radix;
  }
}

// Leading blanks are skipped and reading stops at the first non-digit. Text without a leading
// number gives 0, and values out of range clamp to INT_MAX or INT_MIN.
TEST(DStrToIntTest, LibraryRule) {
  struct Case {
    std::string text;
    int value;
  } cases[] = {
      {"", 0},   {"  -42abc", -42},        {"+17", 17},
      {"x5", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(DStrToInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tef
