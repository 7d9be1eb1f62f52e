// A canvas of fixed metrics for layout tests: every character is
// kCharWidth pixels wide (kBoldCharWidth in bold) and every line as high as
// the font; drawing is recorded.
#ifndef TEF_TESTS_BASE_TEXT_LAYOUT_TEST_CANVAS_H_
#define TEF_TESTS_BASE_TEXT_LAYOUT_TEST_CANVAS_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/canvas.h"
#include "base/text_layout.h"

namespace tef::testing_layout {

inline constexpr int kCharWidth = 10;
inline constexpr int kBoldCharWidth = 15;
inline constexpr int kBaseHeight = 16;  // 12 points

struct Drawn {
  int x;
  int y;
  std::string text;
  CanvasFont font;
};

class FixedCanvas : public Canvas {
 public:
  FixedCanvas() { font_ = {.name = "Arial", .height = kBaseHeight, .style = 0, .color = 0x123456}; }

  int TextWidth(std::string_view text) override {
    return static_cast<int>(text.size()) *
           ((font_.style & kFontBold) != 0 ? kBoldCharWidth : kCharWidth);
  }
  int TextHeight(std::string_view) override { return FontHeight(); }
  void TextOut(int x, int y, std::string_view text) override {
    drawn_.push_back({x, y, std::string(text), font_});
  }
  CanvasFont Font() const override { return font_; }
  void SetFont(const CanvasFont& font) override { font_ = font; }
  int FontHeight() override { return font_.height; }

  const std::vector<Drawn>& drawn() const { return drawn_; }

 private:
  CanvasFont font_;
  std::vector<Drawn> drawn_;
};

// The texts of the first count lines of table.
inline std::vector<std::string> LineTexts(std::string_view text, const LineTable& table,
                                          int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    lines.emplace_back(text.substr(table.starts[i] - 1, table.lengths[i]));
  }
  return lines;
}

}  // namespace tef::testing_layout

#endif  // TEF_TESTS_BASE_TEXT_LAYOUT_TEST_CANVAS_H_
