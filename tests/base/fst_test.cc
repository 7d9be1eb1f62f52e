/*
 * Checks the character-buffer helpers: filling and clearing, length up to a stop character,
 * copies, template merging, eight-byte key lookup, first and last character search, and trimming.
 * Most return the count of bytes written or found. After the normal cases, each test checks that a
 * null pointer or a negative length returns 0.
 */
#include "base/fst.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp1251.h"

namespace tef {
namespace {

// fstToClear writes zero bytes, so the expectation is built with an explicit length of 6.
TEST(FstTest, FillsAndLengths) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(fstToSet(buffer, 3, '-'), 3);
  EXPECT_EQ(fstToClear(buffer + 3, 2), 2);
  EXPECT_EQ(std::string(buffer, 6), std::string("---\0\0x", 6));
  EXPECT_EQ(fstToSet(nullptr, 3, '-'), 0);
  EXPECT_EQ(fstToClear(buffer, -1), 0);

  // A stop character of 0 counts only up to the terminator.
  EXPECT_EQ(fstLenAnsi("abc#def", '#'), 3);
  EXPECT_EQ(fstLenAnsi("abcdef", 0), 6);
  EXPECT_EQ(fstLenAnsi("abc", '#'), 3);  // the terminator ends the count too
  EXPECT_EQ(fstLenAnsi(nullptr, '#'), 0);
}

// A negative length moves bytes to the right over an overlap. The result "ababcd" matches the
// original bytes, not the "ababab" that a forward byte loop would give.
TEST(FstTest, CopiesInBothDirections) {
  char right[] = "abcdef";
  EXPECT_EQ(fstCopyHex(right + 2, right, -4), 4);  // overlapping move to the right
  EXPECT_STREQ(right, "ababcd");

  char left[] = "abcdef";
  EXPECT_EQ(fstCopyHex(left, left + 2, 4), 4);
  EXPECT_STREQ(left, "cdefef");

  char dst[8] = "-------";
  EXPECT_EQ(fstCopyChar(dst, "xyz", 0), 3);  // 0: the length of src, no terminator
  EXPECT_STREQ(dst, "xyz----");
  // A length shorter than src copies just that prefix and leaves the rest of dst alone.
  EXPECT_EQ(fstCopyChar(dst, "12345", 2), 2);
  EXPECT_STREQ(dst, "12z----");
  EXPECT_EQ(fstCopyChar(nullptr, "xyz", 0), 0);
  EXPECT_EQ(fstCopyHex(dst, nullptr, 3), 0);
}

// Template segments split at '$' alternate with value segments, starting with the template. Once
// either side runs out, the rest of the other is appended without its separators. The buffer form
// returns the length and terminates at it.
TEST(FstTest, MergesTemplateWithValues) {
  struct Case {
    std::string first, second, merged;
  } cases[] = {
      {"Имя файла $ содержит запрещенный символ \"$\""_w, "NAME$?",
       "Имя файла NAME содержит запрещенный символ \"?\""_w},
      {"a$b$c$d", "1$2", "a1b2cd"},  // second exhausted: first goes on
      {"a", "1$2$3", "a123"},        // first exhausted: second goes on
      {"a$$b", "1$2$3", "a12b3"},    // an empty segment still takes its turn
      {"no values", "", "no values"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fstMergeStr(c.first, c.second, '$'), c.merged) << c.first << " | " << c.second;
    char dst[128];
    const int length = fstMergeStr(dst, c.first.c_str(), c.second.c_str(), '$', 0, 0);
    EXPECT_EQ(std::string(dst, length), c.merged) << c.first << " | " << c.second;
    EXPECT_EQ(dst[length], 0);
  }
}

// The last two arguments bound how much of each input is read: 3 and 1 use "a$b" and "1", and 0
// means the whole string. A negative length, like a null pointer, leaves that input empty. A null
// dst returns 0.
TEST(FstTest, MergeHonoursLengthsAndNullInputs) {
  char dst[32];
  EXPECT_EQ(fstMergeStr(dst, "a$b$c", "1$2$3", '$', 3, 1), 3);  // "a$b" and "1"
  EXPECT_STREQ(dst, "a1b");
  EXPECT_EQ(fstMergeStr(dst, nullptr, "1$2", '$', 0, 0), 2);
  EXPECT_STREQ(dst, "12");
  EXPECT_EQ(fstMergeStr(dst, "a$b", "1$2", '$', 0, -5), 2);
  EXPECT_STREQ(dst, "ab");
  EXPECT_EQ(fstMergeStr(nullptr, "a", "b", '$', 0, 0), 0);
}

TEST(FstTest, FindsEightByteKeys) {
  // Entries of 10 bytes; only the first 8 of each take part.
  const char table[] = "ALPHA   xxBETA    yyGAMMA   zz";
  // The return is the index of the matching entry, or count when no entry within count matches.
  EXPECT_EQ(FindChar8("BETA    ", table, 3, 10), 1);
  EXPECT_EQ(FindChar8("GAMMA   ", table, 3, 10), 2);
  EXPECT_EQ(FindChar8("DELTA   ", table, 3, 10), 3);
  EXPECT_EQ(FindChar8("GAMMA   ", table, 2, 10), 2);  // beyond count
  EXPECT_EQ(FindChar8(nullptr, table, 3, 10), 3);
}

// Positions are 1-based from the start, and 0 means not found. A positive n searches the first n
// characters for the first match. A negative n finds the last match within the first |n|
// characters: with -6 only "C:\dir" counts, so the answer is 3.
TEST(FstTest, FindsFirstAndLastCharacter) {
  struct Case {
    int n;
    char c;
    int position;
  } cases[] = {
      {9, '\\', 3}, {-9, '\\', 7}, {2, '\\', 0}, {-6, '\\', 3}, {9, '#', 0}, {0, '\\', 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fstIsSimbol("C:\\dir\\a.b", c.n, c.c), c.position) << "n " << c.n;
  }
  EXPECT_EQ(fstIsSimbol(nullptr, 5, 'a'), 0);
}

// With a dst the trimmed text goes there and text is kept; with a null dst the text is trimmed in
// place. The return is the new length. A positive length limits the input first, so 5 takes "
// ab" and gives "ab".
TEST(FstTest, TrimsLeftAndRight) {
  char text[] = "   abc  ";
  char dst[16];
  EXPECT_EQ(fstLeftSpc(text, 0, ' ', dst), 5);
  EXPECT_STREQ(dst, "abc  ");
  EXPECT_EQ(fstLeftSpc(text, 5, ' ', dst), 2);  // only the first 5 bytes count
  EXPECT_STREQ(dst, "ab");
  EXPECT_EQ(fstRightSpc(text, 0, ' ', dst), 6);
  EXPECT_STREQ(dst, "   abc");
  EXPECT_STREQ(text, "   abc  ");  // untouched with a dst

  EXPECT_EQ(fstLeftSpc(text, 0, ' ', nullptr), 5);
  EXPECT_STREQ(text, "abc  ");
  EXPECT_EQ(fstRightSpc(text, 0, ' ', nullptr), 3);
  EXPECT_STREQ(text, "abc");

  char blanks[] = "    ";
  EXPECT_EQ(fstRightSpc(blanks, 0, ' ', nullptr), 0);
  EXPECT_STREQ(blanks, "");
  EXPECT_EQ(fstLeftSpc(nullptr, 0, ' ', dst), 0);
  EXPECT_EQ(fstRightSpc(nullptr, 0, ' ', dst), 0);
}

}  // namespace
}  // namespace tef
