// The text layout's canvas over Qt: a QFont measured with QFontMetrics and,
// when given a painter, drawn with it. Program fonts have pixel heights, so
// layout does not depend on the display's resolution.
#ifndef TEF_UI_QT_CANVAS_H_
#define TEF_UI_QT_CANVAS_H_

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <cstdint>
#include <string_view>

#include "base/canvas.h"

class QPainter;

namespace tef::ui {

// 0x00BBGGRR <-> QColor.
QColor QColorFromRgb(uint32_t color);
uint32_t RgbFromQColor(const QColor& color);

// Makes the fonts the program names resolve to installed fonts with
// Cyrillic: "Arial" and "MS Sans Serif" to Liberation Sans, "Courier New" to
// Liberation Mono. Idempotent; the canvas calls it itself.
void InstallFontSubstitutes();

// A QFont for a program font (pixel height, styles, family).
QFont QFontFromCanvasFont(const CanvasFont& font);
// The program's view of a QFont drawn in color.
CanvasFont CanvasFontFromQFont(const QFont& font, const QColor& color = QColor(Qt::black));
// Changes only what differs between *qfont and font (colour aside), so that
// setting back what CanvasFontFromQFont read leaves *qfont as it was. A
// QFont sized in points reads as its pixel height on a 96 dpi screen.
void ApplyCanvasFont(const CanvasFont& font, QFont* qfont);

class QtCanvas : public Canvas {
 public:
  // painter may be null for a canvas that only measures; otherwise it must
  // outlive the canvas. The painter's pen and font are set on each draw.
  explicit QtCanvas(QPainter* painter, const QFont& font = QFont(),
                    const QColor& color = QColor(Qt::black));

  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  void TextOut(int x, int y, std::string_view text) override;
  CanvasFont Font() const override;
  void SetFont(const CanvasFont& font) override;
  int FontHeight() override;

  const QFont& qfont() const { return font_; }
  void SetQFont(const QFont& font);
  QColor color() const { return color_; }
  void SetColor(const QColor& color) { color_ = color; }

 private:
  QPainter* painter_;
  QFont font_;
  QFontMetrics metrics_;
  QColor color_;
};

}  // namespace tef::ui

#endif  // TEF_UI_QT_CANVAS_H_
