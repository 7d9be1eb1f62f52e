/*
 * Tests the format blocks that a text can carry between two "\001" bytes. FormatTextWord records
 * each line's format bits and colour in the LineTable, and ApplyLineFont turns such a format into
 * the canvas font and returns the alignment to draw with. A block sets the format of the line it
 * starts, and a block holding the persist flag passes its format on to later lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_format.h"
#include "base/text_layout.h"
#include "platform/cp1251.h"
#include "tests/base/text_layout_test_canvas.h"

namespace tef {
namespace {

using testing_layout::FixedCanvas;
using testing_layout::LineTexts;

struct BlockCase {
  std::string text;
  std::string shown;  // the first line's text
  int32_t format;
  int32_t colour;
};

// The S command's number lands in the low bits of the format and saturates at 255, even for a
// number too long for a 64-bit integer, while S with no digits gives size 0. The colour is read as
// hex in either letter case.
const BlockCase kBlockCases[] = {
    {"\001S12Ж\001Bold"_w, "Bold", 12 | kFmtBold, 0},
    {"\001КЧZ\001x"_w, "x", kFmtItalic | kFmtUnderline | kFmtStrikeOut, 0},
    {"\001ЛЦП\001x"_w, "x", kFmtAlignLeft | kFmtCentre | kFmtAlignRight, 0},
    {"\001ДFF00\001x"_w, "x", 0, 0xFF00},
    {"\001Дff\001x"_w, "x", 0, 0xFF},
    {"\001FДFF\001x"_w, "x", kFmtPersist, 0xFF},
    {"\001S999\001x", "x", 255, 0},
    {"\001S99999999999999999999\001x", "x", 255, 0},
    {"\001S\001x", "x", 0, 0},
    {"#\001Ж\001x"_w, "x", kFmtBold, 0},
    // An unknown command: the text from it on is shown, unformatted.
    {"\001S12Жabc\001"_w, "abc\001", 0, 0},
    {"\001Ж Bold"_w, " Bold", 0, 0},
    // No closing byte: the block takes the rest of the text.
    {"\001ЖК"_w, "", 0, 0},
    {"\001\001x", "x", 0, 0},
};

TEST(TextLayoutFormatTest, BlocksSetTheLineFormat) {
  for (const BlockCase& c : kBlockCases) {
    FixedCanvas canvas;
    LineTable table;
    const int count = FormatTextWord(c.text, 500, canvas, nullptr, nullptr, false, &table);
    ASSERT_GE(count, 1) << c.text;
    EXPECT_EQ(LineTexts(c.text, table, 1)[0], c.shown) << "text \"" << c.text << "\"";
    EXPECT_EQ(table.formats[0], c.format) << "text \"" << c.text << "\"";
    EXPECT_EQ(table.colours[0], c.colour) << "text \"" << c.text << "\"";
  }
}

TEST(TextLayoutFormatTest, PersistentFormatContinuesUntilABlockWithoutIt) {
  FixedCanvas canvas;
  LineTable table;
  // The persistent bold block covers "one" to "three". The italic block after the third "#"
  // replaces it, and since it has no persist flag it does not reach "five".
  const std::string text = "\001ЖF\001one#two#three#\001К\001four#five"_w;
  ASSERT_EQ(FormatTextWord(text, 500, canvas, nullptr, nullptr, false, &table), 5);
  EXPECT_EQ(LineTexts(text, table, 5),
            (std::vector<std::string>{"one", "two", "three", "four", "five"}));
  const int32_t persistent_bold = kFmtBold | kFmtPersist;
  EXPECT_EQ(table.formats[0], persistent_bold);
  EXPECT_EQ(table.formats[1], persistent_bold);
  EXPECT_EQ(table.formats[2], persistent_bold);
  EXPECT_EQ(table.formats[3], kFmtItalic);
  EXPECT_EQ(table.formats[4], 0);
}

TEST(TextLayoutFormatTest, PersistenceCarriesTheColour) {
  FixedCanvas canvas;
  LineTable table;
  ASSERT_EQ(FormatTextWord("\001FДFF\001one#two"_w, 500, canvas, nullptr, nullptr, false, &table),
            2);
  // The colour set in a persistent block is carried to the second line along with the format bits.
  EXPECT_EQ(table.colours[1], 0xFF);
}

TEST(TextLayoutFormatTest, FormatWithoutPersistenceStaysOnItsLine) {
  FixedCanvas canvas;
  LineTable table;
  ASSERT_EQ(FormatTextWord("\001Ж\001one#two"_w, 500, canvas, nullptr, nullptr, false, &table), 2);
  EXPECT_EQ(table.formats[0], kFmtBold);
  EXPECT_EQ(table.formats[1], 0);
}

TEST(TextLayoutFormatTest, WrappedLinesOfAPersistentBlockKeepItsFormat) {
  FixedCanvas canvas;
  LineTable table;
  // In bold, at 15 pixels a character, "hello world" wraps at width 101, and the wrapped line
  // keeps the block's format including the persist flag.
  ASSERT_EQ(FormatTextWord("\001ЖF\001hello world"_w, 101, canvas, nullptr, nullptr, false, &table),
            2);
  EXPECT_EQ(table.formats[1], kFmtBold | kFmtPersist);
}

TEST(TextLayoutFormatTest, LineFontKeepsBaseWhereTheFormatSaysNothing) {
  FixedCanvas canvas;
  const CanvasFont base{.name = "Arial", .height = 11, .style = kFontUnderline, .color = 0x11};
  // Format 0 and colour 0 leave the base font on the canvas and return the default alignment
  // passed in.
  EXPECT_EQ(ApplyLineFont(canvas, base, 0, 0, kAlignRight), kAlignRight);
  EXPECT_EQ(canvas.Font(), base);

  // Size 14 becomes a height of 19 pixels. The base's underline is replaced rather than kept,
  // colour 0x22 replaces 0x11, and the centre bit sets the returned alignment.
  EXPECT_EQ(ApplyLineFont(canvas, base, 14 | kFmtBold | kFmtItalic | kFmtCentre, 0x22, kAlignLeft),
            kAlignCentre);
  const CanvasFont set{
      .name = "Arial", .height = 19, .style = kFontBold | kFontItalic, .color = 0x22};
  EXPECT_EQ(canvas.Font(), set);
}

}  // namespace
}  // namespace tef
