/*
 * Checks QtCanvas, the canvas that measures and draws through a QPainter, against the shared text
 * layout: FormatTextWord breaks text into a LineTable by width and at '#', CellOutText draws that
 * table, and the canvas's widths, heights and fit counts must agree with both. The other tests
 * check how CanvasFont and QFont map to each other: pixel heights, style bits, colour byte order,
 * an exact round trip, and which installed family each font name resolves to.
 */
#include "ui/qt_canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <string>

#include "base/text_layout.h"
#include "platform/cp1251.h"

namespace tef::ui {
namespace {

const CanvasFont kArial16px{.name = "Arial", .height = 16};

// Whether any pixel in rows [top, bottom) of image is not white.
bool HasInk(const QImage& image, int top, int bottom) {
  // The row range is clamped to the image, so callers may pass bounds past either edge, as the
  // last check does with image.height().
  for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    }
  }
  return false;
}

TEST(QtCanvasTest, DrawsEachLineInItsOwnRows) {
  QImage image(300, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QtCanvas canvas(&painter, QFontFromCanvasFont(kArial16px));
  // The '#' breaks the text into two lines, and each half fits in 280 pixels, so the layout gives
  // count 2 and a total height of exactly two line heights.
  const std::string text = "Первая строка#Вторая строка"_w;
  LineTable table;
  int line_height = 0;
  int total_height = 0;
  const int count = FormatTextWord(text, 280, canvas, &line_height, &total_height, false, &table);
  ASSERT_EQ(count, 2);
  ASSERT_EQ(total_height, 2 * line_height);
  // The text is drawn from the top with the measured total height, so line one lands in rows [0,
  // h) and line two in [h, 2h), and every row below stays white.
  CellOutText(text, {10, 0, 290, 80}, canvas, kAlignLeft, 0, total_height, count, table);
  painter.end();
  EXPECT_TRUE(HasInk(image, 0, line_height));
  EXPECT_TRUE(HasInk(image, line_height, 2 * line_height));
  EXPECT_FALSE(HasInk(image, 2 * line_height, image.height()));
}

TEST(QtCanvasTest, MeasuresConsistently) {
  // A null painter is enough here because only measurements are taken and nothing is drawn.
  QtCanvas canvas(nullptr, QFontFromCanvasFont(kArial16px));
  const std::string word = "Первая"_w;
  const std::string line = "Первая строка"_w;
  EXPECT_GT(canvas.TextWidth(word), 0);
  EXPECT_GT(canvas.TextWidth(line), canvas.TextWidth(word));
  EXPECT_EQ(canvas.TextHeight(word), canvas.TextHeight(line));
  EXPECT_EQ(canvas.TextHeight("W"), canvas.FontHeight());
  EXPECT_GE(canvas.FontHeight(), 16);
  const int width = canvas.TextWidth(line);
  // FitCount counts the leading characters that fit in a width: at the line's full width all of
  // them fit, and one pixel less drops at least one.
  EXPECT_EQ(canvas.FitCount(line, width), static_cast<int>(line.size()));
  EXPECT_LT(canvas.FitCount(line, width - 1), static_cast<int>(line.size()));

  // The layout agrees with the measurements: a word exactly as wide as the
  // width does not fit, one pixel more does.
  LineTable table;
  EXPECT_EQ(FormatTextWord(word, canvas.TextWidth(word), canvas, nullptr, nullptr, false, &table),
            2);
  EXPECT_EQ(
      FormatTextWord(word, canvas.TextWidth(word) + 1, canvas, nullptr, nullptr, false, &table), 1);
}

TEST(QtCanvasTest, FontsArePixelHeights) {
  QtCanvas canvas(nullptr);
  canvas.SetFont(
      {.name = "Arial", .height = 16, .style = kFontBold | kFontItalic, .color = 0x0000FF});
  EXPECT_EQ(canvas.qfont().pixelSize(), 16);
  EXPECT_TRUE(canvas.qfont().bold());
  EXPECT_TRUE(canvas.qfont().italic());
  EXPECT_FALSE(canvas.qfont().underline());
  // The canvas colour keeps red in the low byte, so 0x0000FF shows as QColor(255, 0, 0), while
  // Font().color gives the raw value back unchanged.
  EXPECT_EQ(canvas.color(), QColor(255, 0, 0));
  EXPECT_EQ(canvas.Font().height, 16);
  EXPECT_EQ(canvas.Font().style, kFontBold | kFontItalic);
  EXPECT_EQ(canvas.Font().color, 0x0000FFu);
}

TEST(QtCanvasTest, SettingBackWhatWasReadRestoresTheFontExactly) {
  QFont font("Courier New");
  font.setPixelSize(14);
  QtCanvas canvas(nullptr, font);
  const CanvasFont read = canvas.Font();
  canvas.SetFont({.name = "Arial", .height = 27, .style = kFontUnderline});
  // Setting a CanvasFont that was read from the canvas must restore every QFont attribute, which
  // toString compares, even after another font was set in between.
  canvas.SetFont(read);
  EXPECT_EQ(canvas.qfont().toString(), font.toString());
}

TEST(QtCanvasTest, ProgramFontsResolveToInstalledStandIns) {
  const struct {
    const char* name;
    const char* family;
  } cases[] = {
      {"Arial", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
  };
  // Each program font name must resolve, through QFontInfo, to the family installed on the test
  // machine.
  for (const auto& c : cases) {
    const QFontInfo info(QFontFromCanvasFont({.name = c.name, .height = 13}));
    EXPECT_EQ(info.family(), QString(c.family)) << c.name;
  }
}

}  // namespace
}  // namespace tef::ui
