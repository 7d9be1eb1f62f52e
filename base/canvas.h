// What text layout needs of a drawing surface: measuring and drawing
// Windows-1251 texts with a current font. The window kit adapts a painter to
// it; tests use a canvas of fixed character metrics.
#ifndef TEF_BASE_CANVAS_H_
#define TEF_BASE_CANVAS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tef {

// Font style bits of CanvasFont::style.
inline constexpr int kFontBold = 0x01;
inline constexpr int kFontItalic = 0x02;
inline constexpr int kFontUnderline = 0x04;
inline constexpr int kFontStrikeOut = 0x08;

// A font as the program names it. size is in points of a 96-pixel-per-inch
// screen: the pixel height of the characters is size * 96 / 72.
struct CanvasFont {
  std::string name;    // Windows-1251, e.g. "Arial"
  int size = 0;
  int style = 0;       // kFont… bits
  uint32_t color = 0;  // 0x00BBGGRR

  friend bool operator==(const CanvasFont&, const CanvasFont&) = default;
};

// A rectangle in canvas pixels; right and bottom are exclusive.
struct CanvasRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Extent of text with the current font, in pixels.
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;
  // Draws text with its cell's top-left corner at (x, y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;

  virtual CanvasFont Font() const = 0;
  // Setting back a font read with Font() restores the canvas font exactly.
  virtual void SetFont(const CanvasFont& font) = 0;

  // Height of the current font's character cell (ascent plus descent).
  virtual int FontHeight() = 0;

  // The number of leading characters of text whose extent is at most
  // max_width (0 when even the first one is wider).
  virtual int FitCount(std::string_view text, int max_width);
};

}  // namespace tef

#endif  // TEF_BASE_CANVAS_H_
