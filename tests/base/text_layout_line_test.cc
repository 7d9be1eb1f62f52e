/*
 * Tests FormatTextLine, which lays out only the first line of a text into the LineTable and
 * reports in its result whether that line fits under the given mode. It also tests
 * SFormatTextLine, the form with explicit break settings. The canvas font must come back unchanged
 * after each call.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text_layout.h"
#include "tests/base/text_layout_test_canvas.h"

namespace tef {
namespace {

using testing_layout::FixedCanvas;
using testing_layout::LineTexts;

struct LineCase {
  std::string text;
  int mode;
  int result;
  std::string line;
};

// Width 101: ten characters fit.
const LineCase kLineCases[] = {
    {"short", kLineMustFit, 1, "short"},
    {"much too long text", kLineMustFit, -1, "much too l"},
    {"much too long text", kLineFitNone, 1, "much too l"},
    {"ab,cdefghijklm", kLineFitOrComma, 1, "ab,cdefghi"},
    {"abcdefghijklm", kLineFitOrComma, -1, "abcdefghij"},
    {"abcdefghij,k", kLineFitOrComma, 1, "abcdefghij"},
    {"short", kLineFitOrComma, 1, "short"},
    {"ab#cdefghijklmnop", kLineMustFit, 1, "ab"},
    {"#\001S10\001abc", kLineMustFit, 1, "abc"},
};

// kLineMustFit gives -1 when the text is cut off, and kLineFitNone always gives 1. kLineFitOrComma
// also accepts a cut when a comma lies within or right after the ten characters kept. The table
// always holds the part kept, and a "#" ending the line early counts as a fit.
TEST(TextLayoutLineTest, OneLineAndWhetherItFits) {
  for (const LineCase& c : kLineCases) {
    FixedCanvas canvas;
    const CanvasFont before = canvas.Font();
    LineTable table;
    int max_height = 0;
    int total_height = 0;
    EXPECT_EQ(FormatTextLine(c.text, 101, canvas, &max_height, &total_height, c.mode, &table),
              c.result)
        << "\"" << c.text << "\" mode " << c.mode;
    EXPECT_EQ(LineTexts(c.text, table, 1)[0], c.line) << "\"" << c.text << "\" mode " << c.mode;
    EXPECT_EQ(total_height, max_height);
    EXPECT_EQ(canvas.Font(), before) << "font not restored for \"" << c.text << "\"";
  }
}

TEST(TextLayoutLineTest, BreakByteWithoutHashBreaks) {
  FixedCanvas canvas;
  LineTable table;
  const std::string text = "a#b\003cd";
  // With "#" not breaking, the byte 3 ends the line, and a line ended there counts as fitting.
  EXPECT_EQ(SFormatTextLine(text, 101, canvas, nullptr, nullptr, false, kLineMustFit, &table), 1);
  EXPECT_EQ(LineTexts(text, table, 1)[0], "a#b");
}

TEST(TextLayoutLineTest, FirstCharacterWiderThanTheWidthDoesNotFit) {
  FixedCanvas canvas;
  LineTable table;
  // A width of 5 holds no 10-pixel character, so the line is empty and does not fit.
  EXPECT_EQ(FormatTextLine("a", 5, canvas, nullptr, nullptr, kLineMustFit, &table), -1);
  EXPECT_EQ(table.lengths[0], 0);
}

TEST(TextLayoutLineTest, EmptyTextFits) {
  FixedCanvas canvas;
  LineTable table;
  int total_height = -1;
  // Empty text gives one empty line that fits and a total height of 0, which overwrites the -1.
  EXPECT_EQ(FormatTextLine("", 101, canvas, nullptr, &total_height, kLineMustFit, &table), 1);
  EXPECT_EQ(table.lengths[0], 0);
  EXPECT_EQ(total_height, 0);
}

}  // namespace
}  // namespace tef
