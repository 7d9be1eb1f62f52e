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

// A font as the program names it. Its size is kept as the pixel height of
// its characters, so that a font read and set back is the same font; a size
// in points is that of a 96-pixel-per-inch screen (FontSizeOf, SetFontSize).
struct CanvasFont {
  std::string name;    // Windows-1251, e.g. "Arial"
  int height = 0;      // pixels; 0: leave the canvas's
  int style = 0;       // kFont… bits
  uint32_t color = 0;  // 0x00BBGGRR

  friend bool operator==(const CanvasFont&, const CanvasFont&) = default;
};

// Pixel height of a font of size points, and back; rounded to nearest.
int PixelsFromPoints(int size);
int PointsFromPixels(int pixels);

inline int FontSizeOf(const CanvasFont& font) { return PointsFromPixels(font.height); }
inline void SetFontSize(CanvasFont* font, int size) { font->height = PixelsFromPoints(size); }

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
