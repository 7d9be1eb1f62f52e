/*
 * Stores five text blocks per language, lays each out word-wrapped with FormatTextWord over a
 * QtCanvas, and stacks them top to bottom. Setters that change text, font or language call
 * Changed, which lays the blocks out on a canvas with no painter to rebuild the accessible
 * description. Alignment, colour and border setters only repaint. paintEvent lays the blocks out
 * again and may resize a self-sizing panel, returning so the resize repaints. Otherwise it fills
 * the background, draws an optional two-pixel etched frame and draws each block with CellOutText.
 */
#include "ui/tz_text.h"

#include <QMouseEvent>
#include <QPainter>

#include "messages/out.h"
#include "platform/cp1251.h"
#include "ui/qt_canvas.h"
#include "ui/qt_text.h"

namespace tef::ui {

namespace {

// The text is laid out for the width less kMargin, and a self-sizing panel
// is its text's height plus kMargin.
constexpr int kMargin = 4;
constexpr QRgb kEtchShadow = 0x858585;

// A one-pixel frame: top and left edges in top_left, the others in
// bottom_right.
void DrawFrame(QPainter& painter, const QRect& area, const QColor& top_left,
               const QColor& bottom_right) {
  painter.setPen(top_left);
  painter.drawLine(area.topLeft(), area.topRight());
  painter.drawLine(area.topLeft(), area.bottomLeft());
  painter.setPen(bottom_right);
  painter.drawLine(area.bottomLeft(), area.bottomRight());
  painter.drawLine(area.topRight(), area.bottomRight());
}

}  // namespace

TZText::TZText(QWidget* parent)
    : QWidget(parent), lang_(IFaceLang), color_(palette().color(QPalette::Button)) {
  setGeometry(20, 20, 50, 50);
  for (Block& block : blocks_) block.font = font();
}

void TZText::SetText(int index, const std::string& text) {
  if (index < 0 || index >= 3 * kBlocks) return;
  // Index 7 is at least 5 and below 10, so it is Russian, in block 7 % 5 = 2 (Text3R); indexes 0-4
  // use the control's current language.
  const ELang lang = index < kBlocks ? lang_ : index < 2 * kBlocks ? elg_Rus : elg_Ukr;
  blocks_[index % kBlocks].texts[lang] = text;
  Changed();
}

std::string TZText::GetText(int index) const {
  if (index < 0 || index >= 3 * kBlocks) return {};
  const ELang lang = index < kBlocks ? lang_ : index < 2 * kBlocks ? elg_Rus : elg_Ukr;
  return blocks_[index % kBlocks].texts[lang];
}

void TZText::SetHor(int index, int value) {
  if (index < 0 || index >= kBlocks) return;
  if (value < kAlignLeft || value > kAlignRight) {
    OutErr("Неверно задан признак выравнивания"_w, 0);
    return;
  }
  // Alignment does not move line breaks, so a repaint is enough and Changed is not needed.
  blocks_[index].hor = value;
  update();
}

int TZText::GetHor(int index) const {
  return index >= 0 && index < kBlocks ? blocks_[index].hor : kAlignLeft;
}

void TZText::SetFont(int index, const QFont& font, const QColor& color) {
  if (index < 0 || index >= kBlocks) return;
  blocks_[index].font = font;
  blocks_[index].color = color;
  Changed();
}

void TZText::SetScaledFont(int index, const QFont& font) {
  // The block keeps its colour; only the font follows the screen scale.
  SetFont(index, font, GetFontColor(index));
}

QFont TZText::GetFont(int index) const {
  return index >= 0 && index < kBlocks ? blocks_[index].font : font();
}

QColor TZText::GetFontColor(int index) const {
  return index >= 0 && index < kBlocks ? blocks_[index].color : QColor(Qt::black);
}

void TZText::SetBorder(bool on) {
  border_ = on;
  update();
}

void TZText::WLang(ELang lang) {
  // elg_End is mapped to IFaceLang so that lang_ can index a block's texts.
  lang_ = lang == elg_End ? IFaceLang : lang;
  Changed();
}

void TZText::SetAlign(TZAlign align) {
  align_ = align;
  update();
}

void TZText::SetColor(const QColor& color) {
  color_ = color;
  update();
}

TZText::Laid TZText::LayOut(const Block& block, QtCanvas& canvas) const {
  Laid laid;
  // The layout is for the width less kMargin; the line count, height and line table come back
  // through the out-parameters.
  laid.count = FormatTextWord(Shown(block), width() - kMargin, canvas, nullptr, &laid.height,
                              /*break_after=*/false, &laid.lines);
  return laid;
}

void TZText::Changed() {
  std::string description;
  bool first_line = true;
  for (const Block& block : blocks_) {
    const std::string& text = Shown(block);
    // An empty block adds no lines and no separator.
    if (text.empty()) continue;
    QtCanvas canvas(nullptr, block.font, block.color);
    const Laid laid = LayOut(block, canvas);
    // Only the first kMaxTextLines lines of each block enter the description.
    for (int i = 0; i < laid.count && i < kMaxTextLines; ++i) {
      // Each line after the first, across all blocks, is preceded by a line feed.
      if (!first_line) description += '\n';
      first_line = false;
      // Line starts are taken as 1-based, with negatives clamped to 0: a line starting at 1 with
      // length 5 adds text.substr(0, 5).
      const std::size_t start = static_cast<std::size_t>(std::max(laid.lines.starts[i] - 1, 0));
      // A start at or past the text's end adds an empty line instead of reaching substr.
      if (start < text.size()) {
        description +=
            text.substr(start, static_cast<std::size_t>(std::max(laid.lines.lengths[i], 0)));
      }
    }
  }
  const QString accessible = ToQt(description);
  // The description is set only when it differs, so repeated layouts leave it untouched.
  if (accessible != accessibleDescription()) setAccessibleDescription(accessible);
  update();
}

void TZText::paintEvent(QPaintEvent*) {
  std::array<Laid, kBlocks> laid;
  int total = 0;
  bool any_text = false;
  for (int i = 0; i < kBlocks; ++i) {
    if (Shown(blocks_[i]).empty()) continue;
    QtCanvas canvas(nullptr, blocks_[i].font, blocks_[i].color);
    laid[i] = LayOut(blocks_[i], canvas);
    total += laid[i].height;
    any_text = true;
  }
  const bool self_sizing =
      align_ == TZAlign::kTop || align_ == TZAlign::kBottom || align_ == TZAlign::kCustom;
  // Blocks 16 and 32 pixels high give a total of 48, so a top-aligned panel becomes 52 high; kNone
  // and kClient keep their height.
  if (any_text && self_sizing && total + kMargin != height()) {
    resize(width(), total + kMargin);
    // The resize repaints; a height held by size constraints is painted as
    // it is, so a constrained panel does not repaint without end.
    if (height() == total + kMargin) return;
  }

  QPainter painter(this);
  painter.fillRect(rect(), color_);
  QRect area = rect();
  if (border_) {
    // Etched frame: the outer line is shadow at the top left and white at the bottom right, and
    // the inner line is reversed.
    DrawFrame(painter, area, QColor(kEtchShadow), Qt::white);
    area.adjust(1, 1, -1, -1);
    DrawFrame(painter, area, Qt::white, QColor(kEtchShadow));
    area.adjust(1, 1, -1, -1);
  }
  int top = area.top();
  for (int i = 0; i < kBlocks; ++i) {
    if (Shown(blocks_[i]).empty()) continue;
    QtCanvas canvas(&painter, blocks_[i].font, blocks_[i].color);
    // Each block gets exactly its laid-out height, stacked down from the inner top; area.right() +
    // 1 is the first column past the area.
    const CanvasRect block_rect{area.left(), top, area.right() + 1, top + laid[i].height};
    // The layout from the first pass is handed over along with the block's horizontal alignment.
    CellOutText(Shown(blocks_[i]), block_rect, canvas, blocks_[i].hor, /*v_align=*/0,
                laid[i].height, laid[i].count, laid[i].lines);
    top += laid[i].height;
  }
}

void TZText::mouseReleaseEvent(QMouseEvent* event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  const QPoint at = event->position().toPoint();
#else
  const QPoint at = event->pos();
#endif
  // Only a left-button release inside the panel emits clicked; the event still goes on to the base
  // class.
  if (event->button() == Qt::LeftButton && rect().contains(at)) {
    emit clicked();
  }
  QWidget::mouseReleaseEvent(event);
}

void TZText::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new width moves the line breaks, so the description is rebuilt.
  Changed();
}

}  // namespace tef::ui
