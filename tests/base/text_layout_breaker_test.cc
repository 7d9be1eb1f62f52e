/*
 * Tests the low-level breaker. CalcLenSub gives the length of the next line of a
 * SParmFormatString, CalcLineText repeats it to count lines and record their lengths, and
 * CalcHeightText turns the count into pixels. Parm builds a request over a FixedCanvas, whose
 * characters are 10 pixels wide and whose lines are 16 pixels high.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_breaker.h"
#include "tests/base/text_layout_test_canvas.h"

namespace tef {
namespace {

using testing_layout::FixedCanvas;

SParmFormatString Parm(FixedCanvas* canvas, uint8_t mode, int width, const std::string& text,
                       std::vector<int>* lengths = nullptr) {
  return {.mode = mode,
          .dc = canvas,
          .max_width = width,
          .text = text.data(),
          .remaining = static_cast<int>(text.size()),
          .line_count = 0,
          .line_lengths = lengths};
}

struct LenCase {
  std::string text;
  uint8_t mode;
  int length;
};

// In word mode a line ends after the last blank, hyphen or comma within the ten characters that
// fit, so "hello " gives 6, and the length is 0 when there is no such point. Mode 0 simply takes
// the ten characters that fit.
TEST(TextLayoutBreakerTest, NextLineLength) {
  // Width 100 holds ten characters (extent at most the width).
  const LenCase cases[] = {
      {"hello world", kBreakWords, 6},   {"hello world", 0, 10},
      {"abc-defghijkl", kBreakWords, 4}, {"ab,cdefghijkl", kBreakWords, 3},
      {"abcdefghijkl", kBreakWords, 0},  {"abcdefghijkl", 0, 10},
      {"short", kBreakWords, 5},         {"", kBreakWords, 0},
  };
  for (const LenCase& c : cases) {
    FixedCanvas canvas;
    EXPECT_EQ(CalcLenSub(Parm(&canvas, c.mode, 100, c.text)), c.length)
        << "\"" << c.text << "\" mode " << int{c.mode};
  }
}

TEST(TextLayoutBreakerTest, CountsLinesAndStopsAfterAnEmptyOne) {
  FixedCanvas canvas;
  std::vector<int> lengths;
  const std::string text = "hello world foo";
  SParmFormatString parm = Parm(&canvas, kBreakWords, 100, text, &lengths);
  // "hello " is 6 and "world foo" is the remaining 9. Afterwards parm.text points at the text's
  // start again.
  EXPECT_EQ(CalcLineText(&parm), 2);
  EXPECT_EQ(parm.line_count, 2);
  EXPECT_EQ(lengths, (std::vector<int>{6, 9}));
  EXPECT_EQ(parm.text, text.data());

  const std::string unbreakable = "ab abcdefghijklmno";
  parm = Parm(&canvas, kBreakWords, 100, unbreakable, &lengths);
  // The second line cannot be broken in word mode, so its length is 0. Counting stops there, but
  // that empty line is included in the count of 2.
  EXPECT_EQ(CalcLineText(&parm), 2);
  EXPECT_EQ(lengths, (std::vector<int>{3, 0}));
}

TEST(TextLayoutBreakerTest, CharacterModeRunsToTheEnd) {
  FixedCanvas canvas;
  std::vector<int> lengths;
  // Character mode never yields 0, so 25 characters give lines of 10, 10 and 5.
  SParmFormatString parm = Parm(&canvas, 0, 100, std::string(25, 'x'), &lengths);
  EXPECT_EQ(CalcLineText(&parm), 3);
  EXPECT_EQ(lengths, (std::vector<int>{10, 10, 5}));
}

TEST(TextLayoutBreakerTest, HeightIsLinesTimesFontHeight) {
  FixedCanvas canvas;
  const std::string text = "hello world foo";
  SParmFormatString parm = Parm(&canvas, kBreakWords, 100, text);
  EXPECT_EQ(CalcHeightText(&parm), 2 * 16);
  EXPECT_EQ(parm.line_count, 2);
}

TEST(TextLayoutBreakerTest, NullCanvasOrTextGivesNothing) {
  SParmFormatString parm;
  // A default SParmFormatString has no canvas or text, and every function still gives 0 when
  // remaining is set to 1000.
  EXPECT_EQ(CalcLenSub(parm), 0);
  parm.remaining = 1000;
  EXPECT_EQ(CalcLenSub(parm), 0);
  EXPECT_EQ(CalcHeightText(&parm), 0);
  EXPECT_EQ(CalcLineText(nullptr), 0);
}

}  // namespace
}  // namespace tef
