/*
 * Connects the text layout code's canvas types to Qt. Free functions convert integer-packed
 * colours and CanvasFont records to QColor and QFont, and back again. QtCanvas measures and draws
 * text with a QFont and its QFontMetrics, which SetQFont keeps in step with each other. A canvas
 * with a null painter only measures, so line breaking can run before any painting.
 */
#include "ui/qt_canvas.h"

#include <QPainter>
#include <mutex>

#include "ui/qt_text.h"

namespace tef::ui {
namespace {

// Packs the four style flags a canvas font carries; SetStyle does the reverse.
int StyleOf(const QFont& font) {
  return (font.bold() ? kFontBold : 0) | (font.italic() ? kFontItalic : 0) |
         (font.underline() ? kFontUnderline : 0) | (font.strikeOut() ? kFontStrikeOut : 0);
}

void SetStyle(QFont* font, int style) {
  font->setBold((style & kFontBold) != 0);
  font->setItalic((style & kFontItalic) != 0);
  font->setUnderline((style & kFontUnderline) != 0);
  font->setStrikeOut((style & kFontStrikeOut) != 0);
}

// A font given in points has no pixel size, so its height is worked out from the point size.
int HeightOf(const QFont& font) {
  if (font.pixelSize() > 0) return font.pixelSize();
  return PixelsFromPoints(font.pointSize());
}

}  // namespace

QColor QColorFromRgb(uint32_t color) {
  // Red is the low byte: 0x00123456 gives red 0x56, green 0x34 and blue 0x12.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

uint32_t RgbFromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return static_cast<uint32_t>(rgb.red()) | (static_cast<uint32_t>(rgb.green()) << 8) |
         (static_cast<uint32_t>(rgb.blue()) << 16);
}

void InstallFontSubstitutes() {
  static std::once_flag once;
  // Runs once per process and maps the designed font families to Liberation families.
  std::call_once(once, [] {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  });
}

QFont QFontFromCanvasFont(const CanvasFont& font) {
  InstallFontSubstitutes();
  QFont qfont(ToQt(font.name));
  // A height of zero or below keeps Qt's default size.
  if (font.height > 0) qfont.setPixelSize(font.height);
  SetStyle(&qfont, font.style);
  return qfont;
}

CanvasFont CanvasFontFromQFont(const QFont& font, const QColor& color) {
  return {.name = FromQt(font.family()),
          .height = HeightOf(font),
          .style = StyleOf(font),
          .color = RgbFromQColor(color)};
}

void ApplyCanvasFont(const CanvasFont& font, QFont* qfont) {
  // Only attributes that differ are written, so an unchanged canvas font leaves the QFont as it
  // was.
  if (FromQt(qfont->family()) != font.name) qfont->setFamily(ToQt(font.name));
  if (font.height > 0 && font.height != HeightOf(*qfont)) qfont->setPixelSize(font.height);
  if (font.style != StyleOf(*qfont)) SetStyle(qfont, font.style);
}

QtCanvas::QtCanvas(QPainter* painter, const QFont& font, const QColor& color)
    : painter_(painter), font_(font), metrics_(font), color_(color) {
  InstallFontSubstitutes();
}

int QtCanvas::TextWidth(std::string_view text) { return metrics_.horizontalAdvance(ToQt(text)); }

int QtCanvas::TextHeight(std::string_view) { return metrics_.height(); }

void QtCanvas::TextOut(int x, int y, std::string_view text) {
  if (painter_ == nullptr) return;
  painter_->setFont(font_);
  painter_->setPen(color_);
  // y is the top of the text, but drawText takes the baseline, so the ascent is added.
  painter_->drawText(QPoint(x, y + metrics_.ascent()), ToQt(text));
}

CanvasFont QtCanvas::Font() const { return CanvasFontFromQFont(font_, color_); }

void QtCanvas::SetFont(const CanvasFont& font) {
  QFont qfont = font_;
  ApplyCanvasFont(font, &qfont);
  if (font.color != RgbFromQColor(color_)) color_ = QColorFromRgb(font.color);
  SetQFont(qfont);
}

int QtCanvas::FontHeight() { return metrics_.height(); }

void QtCanvas::SetQFont(const QFont& font) {
  font_ = font;
  // The metrics must follow the font; otherwise widths and heights would still be measured with
  // the old one.
  metrics_ = QFontMetrics(font_);
}

}  // namespace tef::ui
