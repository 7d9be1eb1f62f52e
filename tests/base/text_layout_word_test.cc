/*
 * Tests the line breakers, which fill a LineTable with one-based starts and lengths.
 * SFormatTextWord breaks at word boundaries and SFormatTextLen at the last character that fits;
 * both take whether "#" breaks lines and whether the breaking byte stays on the ending line.
 * FormatTextWord and FormatTextLen are the plain forms, and the tests show FormatTextWord
 * reporting the largest and total line heights and stopping at kMaxTextLines lines. Each line is
 * measured in the font its format block gives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_layout.h"
#include "platform/cp1251.h"
#include "tests/base/text_layout_test_canvas.h"

namespace tef {
namespace {

using testing_layout::FixedCanvas;
using testing_layout::LineTexts;

// Each case is laid out twice: word_lines holds the word-mode result and len_lines the
// character-mode one.
struct BreakCase {
  std::string text;
  int width;
  bool hash_breaks;
  bool break_after;
  std::vector<std::string> word_lines;
  std::vector<std::string> len_lines;
};

// 10 pixels a character; a line must stay below the width, so 101 holds ten.
const BreakCase kBreakCases[] = {
    {"hello world", 101, true, false, {"hello ", "world"}, {"hello worl", "d"}},
    {"abcdefghijklmnop", 101, true, false, {"abcdefghij", "klmnop"}, {"abcdefghij", "klmnop"}},
    {"abcdefghij", 101, true, false, {"abcdefghij"}, {"abcdefghij"}},
    {"abcdefghij", 100, true, false, {"abcdefghi", "j"}, {"abcdefghi", "j"}},
    {"aaaaaaa1,5bbbb", 101, true, false, {"aaaaaaa1,5", "bbbb"}, {"aaaaaaa1,5", "bbbb"}},
    {"aaaaaaa1, 5bbbb", 101, true, false, {"aaaaaaa1, ", "5bbbb"}, {"aaaaaaa1, ", "5bbbb"}},
    {"aaaaaa,bbbbbbb", 101, true, false, {"aaaaaa,", "bbbbbbb"}, {"aaaaaa,bbb", "bbbb"}},
    {"ab, cd efgh ijkl", 101, true, false, {"ab, cd ", "efgh ijkl"}, {"ab, cd efg", "h ijkl"}},
    {"ab#cd", 101, true, false, {"ab", "cd"}, {"ab", "cd"}},
    {"ab#cd", 101, true, true, {"ab#", "cd"}, {"ab#", "cd"}},
    {"ab#cd", 101, false, false, {"ab#cd"}, {"ab#cd"}},
    // Only a leading "#" is skipped: the byte 3 that ended a line begins the
    // next, and a leading "#" goes whether "#" breaks lines or not.
    {"ab\003cd", 101, false, false, {"ab", "\003cd"}, {"ab", "\003cd"}},
    {"ab\003cd", 101, true, false, {"ab", "\003cd"}, {"ab", "\003cd"}},
    {"ab\003cd", 101, true, true, {"ab\003", "cd"}, {"ab\003", "cd"}},
    {"#abc", 101, true, false, {"abc"}, {"abc"}},
    {"#abc", 101, false, false, {"abc"}, {"abc"}},
    {"abc#", 101, true, false, {"abc", ""}, {"abc", ""}},
    {"abc#", 101, true, true, {"abc#"}, {"abc#"}},
    // "##" is an empty line between the two texts.
    {"ab##cd", 101, true, false, {"ab", "", "cd"}, {"ab", "", "cd"}},
    {"ab###cd", 101, true, false, {"ab", "", "", "cd"}, {"ab", "", "", "cd"}},
    {"a b#cdef ghijk lmn",
     101,
     true,
     false,
     {"a b", "cdef ", "ghijk lmn"},
     {"a b", "cdef ghijk", " lmn"}},
    // Narrower than one character: each line still takes one.
    {"abc", 5, true, false, {"a", "b", "c"}, {"a", "b", "c"}},
    {"Привет, мир"_w, 101, true, false, {"Привет, "_w, "мир"_w}, {"Привет, ми"_w, "р"_w}},
};

// Word mode cuts after the last blank, comma or hyphen in the part that fits, even when that part
// ends with a whole word, so "cdef ghijk", ten characters, still becomes "cdef ". A comma between
// digits, as in "1,5", is not a cut point, while "1, 5" cuts after the blank.
TEST(TextLayoutWordTest, BreaksLinesAsTheRulesSay) {
  for (const BreakCase& c : kBreakCases) {
    FixedCanvas canvas;
    LineTable table;
    // With break_after set, "abc#" makes one line "abc#" and no trailing empty line; without it,
    // the "#" opens an empty last line.
    int count = SFormatTextWord(c.text, c.width, canvas, nullptr, nullptr, c.hash_breaks,
                                c.break_after, &table);
    EXPECT_EQ(LineTexts(c.text, table, count), c.word_lines)
        << "word layout of \"" << c.text << "\" width " << c.width;
    count = SFormatTextLen(c.text, c.width, canvas, nullptr, nullptr, c.hash_breaks, c.break_after,
                           &table);
    EXPECT_EQ(LineTexts(c.text, table, count), c.len_lines)
        << "character layout of \"" << c.text << "\" width " << c.width;
  }
}

TEST(TextLayoutWordTest, PlainFormsBreakAtHash) {
  FixedCanvas canvas;
  LineTable table;
  const std::string text = "ab#cd";
  // The plain forms always break at "#". Their last argument only decides whether the "#" stays on
  // the ending line, as "ab#" shows.
  EXPECT_EQ(FormatTextWord(text, 101, canvas, nullptr, nullptr, false, &table), 2);
  EXPECT_EQ(FormatTextLen(text, 101, canvas, nullptr, nullptr, true, &table), 2);
  EXPECT_EQ(LineTexts(text, table, 2), (std::vector<std::string>{"ab#", "cd"}));
}

TEST(TextLayoutWordTest, EmptyTextIsOneEmptyLineOfNoHeight) {
  FixedCanvas canvas;
  LineTable table;
  // Stale entries are set so that the check proves the empty text writes start 1 and length 0.
  table.starts[0] = 7;
  table.lengths[0] = 7;
  int max_height = -1;
  int total_height = -1;
  EXPECT_EQ(FormatTextWord("", 100, canvas, &max_height, &total_height, false, &table), 1);
  EXPECT_EQ(max_height, 0);
  EXPECT_EQ(total_height, 0);
  EXPECT_EQ(table.starts[0], 1);
  EXPECT_EQ(table.lengths[0], 0);
}

TEST(TextLayoutWordTest, StartsAreOneBasedPositionsInTheText) {
  FixedCanvas canvas;
  LineTable table;
  ASSERT_EQ(FormatTextWord("hello world#x", 101, canvas, nullptr, nullptr, false, &table), 3);
  EXPECT_EQ(table.starts[0], 1);
  // "world" begins at position 7, after "hello ". "x" begins at 13, one past the "#" at 12, which
  // belongs to no line.
  EXPECT_EQ(table.starts[1], 7);
  EXPECT_EQ(table.starts[2], 13);
}

TEST(TextLayoutWordTest, HeightsAreThoseOfEachLinesFont) {
  FixedCanvas canvas;
  LineTable table;
  int max_height = 0;
  int total_height = 0;
  const std::string text = "\001S24\001big#small#\001S6\001tiny";
  EXPECT_EQ(FormatTextWord(text, 200, canvas, &max_height, &total_height, false, &table), 3);
  EXPECT_EQ(max_height, 32);
  EXPECT_EQ(total_height, 32 + 16 + 8);
}

TEST(TextLayoutWordTest, EachLineIsMeasuredInItsOwnFont) {
  FixedCanvas canvas;
  const CanvasFont before = canvas.Font();
  LineTable table;
  const std::string text = "\001Ж\001abcdefghij#abcdefghij"_w;
  const int count = FormatTextWord(text, 101, canvas, nullptr, nullptr, false, &table);
  // At 15 pixels a bold character, six characters fit width 101 (90 is below 101, 105 is not). The
  // block is not persistent, so after the "#" the plain line fits ten again.
  EXPECT_EQ(LineTexts(text, table, count),
            (std::vector<std::string>{"abcdef", "ghij", "abcdefghij"}));
  EXPECT_EQ(canvas.Font(), before);
}

TEST(TextLayoutWordTest, StopsAtTheHundredthLineAndRestoresTheFont) {
  FixedCanvas canvas;
  const CanvasFont before = canvas.Font();
  std::string text;
  for (int i = 0; i < 150; ++i) text += "\001ЖF\001line#"_w;
  LineTable table;
  int total_height = 0;
  // Every one of the 150 blocks is persistent bold, yet only kMaxTextLines lines are laid out, and
  // their total height uses the 16-pixel base height because bold adds no height.
  EXPECT_EQ(FormatTextWord(text, 200, canvas, nullptr, &total_height, false, &table),
            kMaxTextLines);
  EXPECT_EQ(LineTexts(text, table, kMaxTextLines).back(), "line");
  EXPECT_EQ(total_height, kMaxTextLines * 16);
  EXPECT_EQ(canvas.Font(), before);
}

TEST(TextLayoutWordTest, NullOutputsAreAllowed) {
  FixedCanvas canvas;
  // All three outputs may be null, and the line count is still returned.
  EXPECT_EQ(FormatTextWord("hello world", 101, canvas, nullptr, nullptr, false, nullptr), 2);
}

}  // namespace
}  // namespace tef
