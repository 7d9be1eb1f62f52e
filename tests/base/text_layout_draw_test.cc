/*
 * Tests CellOutText, which draws a laid-out text into a rectangle of a canvas. LayOut runs
 * FormatTextWord to fill a LineTable, the line count and the total height. Draw passes all of
 * these to CellOutText on a fresh FixedCanvas, returns what was drawn and checks that the canvas
 * font is back as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_layout.h"
#include "platform/cp1251.h"
#include "tests/base/text_layout_test_canvas.h"

namespace tef {
namespace {

using testing_layout::Drawn;
using testing_layout::FixedCanvas;

struct Laid {
  std::string text;
  LineTable table;
  int count = 0;
  int total_height = 0;
};

Laid LayOut(const std::string& text, int width) {
  FixedCanvas canvas;
  Laid laid{.text = text, .table = {}};
  laid.count = FormatTextWord(text, width, canvas, nullptr, &laid.total_height, false, &laid.table);
  return laid;
}

std::vector<Drawn> Draw(const Laid& laid, const CanvasRect& rect, int h_align, int v_align) {
  FixedCanvas canvas;
  const CanvasFont before = canvas.Font();
  CellOutText(laid.text, rect, canvas, h_align, v_align, laid.total_height, laid.count, laid.table);
  EXPECT_EQ(canvas.Font(), before) << "font not restored";
  return canvas.drawn();
}

struct PlaceCase {
  int h_align;
  int v_align;
  int x;
  int y;
};

// The rectangle is 200 wide and 101 high. Centring puts x at 10 + (200 - 30) / 2 = 95 and right
// alignment at 210 - 30 = 180; v_align 1 puts y at 20 + (101 - 16) / 2 = 62 and v_align 2 at 121 -
// 16 = 105.
TEST(TextLayoutDrawTest, PlacesTheTextBlockInTheRectangle) {
  // "abc" is 30 x 16 in a rectangle 200 x 101 at (10, 20).
  const PlaceCase cases[] = {
      {kAlignLeft, 0, 10, 20}, {kAlignCentre, 0, 95, 20}, {kAlignRight, 0, 180, 20},
      {kAlignLeft, 1, 10, 62}, {kAlignLeft, 2, 10, 105},
  };
  const Laid laid = LayOut("abc", 200);
  for (const PlaceCase& c : cases) {
    const std::vector<Drawn> drawn = Draw(laid, {10, 20, 210, 121}, c.h_align, c.v_align);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, c.x) << "h_align " << c.h_align << " v_align " << c.v_align;
    EXPECT_EQ(drawn[0].y, c.y) << "h_align " << c.h_align << " v_align " << c.v_align;
  }
}

TEST(TextLayoutDrawTest, LinesGoDownWithTheirOwnFontAndAlignment) {
  // The first line's block makes it 24 points (32 pixels high), bold and right-aligned, overriding
  // the centre alignment passed in. The second line has no block, so it is centred in the base
  // font and starts at y 32.
  const Laid laid = LayOut("\001S24ЖП\001Первая#вторая"_w, 200);
  ASSERT_EQ(laid.count, 2);
  const std::vector<Drawn> drawn = Draw(laid, {0, 0, 200, 100}, kAlignCentre, 0);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "Первая"_w);
  EXPECT_EQ(drawn[0].x, 200 - 6 * testing_layout::kBoldCharWidth);
  EXPECT_EQ(drawn[0].y, 0);
  EXPECT_EQ(FontSizeOf(drawn[0].font), 24);
  EXPECT_EQ(drawn[0].font.style, kFontBold);
  EXPECT_EQ(drawn[1].text, "вторая"_w);
  EXPECT_EQ(drawn[1].x, (200 - 60) / 2);
  EXPECT_EQ(drawn[1].y, 32);
  EXPECT_EQ(drawn[1].font.height, testing_layout::kBaseHeight);
}

TEST(TextLayoutDrawTest, NoPartialLines) {
  const Laid laid = LayOut("one#two#three", 200);
  // Lines are 16 pixels high, so 40 pixels hold two whole lines and the third line needs 48; a
  // line that would only partly fit is dropped.
  EXPECT_EQ(Draw(laid, {0, 0, 200, 40}, kAlignLeft, 0).size(), 2u);
  EXPECT_EQ(Draw(laid, {0, 0, 200, 48}, kAlignLeft, 0).size(), 3u);
}

TEST(TextLayoutDrawTest, RectangleLowerThanTheFirstLineDrawsNothing) {
  EXPECT_TRUE(Draw(LayOut("abc", 200), {0, 0, 200, 15}, kAlignLeft, 0).empty());
}

TEST(TextLayoutDrawTest, NothingForEmptyTextOrNoLines) {
  Laid laid = LayOut("", 200);
  EXPECT_TRUE(Draw(laid, {0, 0, 200, 100}, kAlignLeft, 0).empty());
  laid = LayOut("abc", 200);
  // A zero count draws nothing even though the table holds lines.
  laid.count = 0;
  EXPECT_TRUE(Draw(laid, {0, 0, 200, 100}, kAlignLeft, 0).empty());
}

TEST(TextLayoutDrawTest, EntriesOutsideTheTextAreNotDrawn) {
  Laid laid = LayOut("one#two#three", 200);
  laid.table.starts[0] = 0;
  laid.table.lengths[1] = 1000;
  laid.count = 1000;
  const std::vector<Drawn> drawn = Draw(laid, {0, 0, 200, 100}, kAlignLeft, 0);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "three");
  EXPECT_EQ(drawn[0].y, 32);
}

}  // namespace
}  // namespace tef
