/*
 * Paints a closed selection box by hand and turns mouse and key presses into a clicked() signal.
 * Press() focuses the box and sets pressed_, which paintEvent shows as a sunken button with its
 * arrow shifted. Release() clears the flag and emits clicked() only when a press is pending, so a
 * release without a press does nothing. setText copies the text into the tooltip and accessible
 * name. event() suppresses the tooltip while the text fits its room.
 */
#include "ui/tz_sel_box.h"

#include <qdrawutil.h>

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include "platform/cp1251.h"
#include "ui/qt_text.h"

namespace tef::ui {

namespace {

constexpr int kDefaultWidth = 145;
constexpr int kButtonWidth = 17;
constexpr int kEdge = 2;  // a sunken edge: two shaded lines
constexpr int kTextIndent = 2;

}  // namespace

TZSelBox::TZSelBox(const QString& name, QWidget* parent)
    : QWidget(parent), hint_l_(this, "toolTip", &on_lang_change_) {
  setObjectName(name);
  setFocusPolicy(Qt::StrongFocus);
  // The height is that of a sample string's tallest glyphs plus 8 pixels for the edge and padding.
  resize(kDefaultWidth, fontMetrics().boundingRect(ToQt("ЩЙQ"_w)).height() + 8);
  // setText also sets the tooltip, so the name is the first hint; Init then runs the language box
  // over it.
  setText(name);
  hint_l_.Init();
}

void TZSelBox::setText(const QString& text) {
  // A changed text overwrites the tooltip, replacing any hint set through HintL.
  if (text == text_) return;
  text_ = text;
  setToolTip(text);
  setAccessibleName(text);
  update();
}

QRect TZSelBox::TextRect() const {
  // With the default width of 145, the text gets 145 - 4 - 19 = 122 pixels.
  return rect().adjusted(kEdge + kTextIndent, kEdge, -(kEdge + kButtonWidth), -kEdge);
}

bool TZSelBox::event(QEvent* event) {
  // A ToolTip event whose text fits is swallowed, and a tooltip already showing is hidden; only
  // overflowing text shows the hint.
  if (event->type() == QEvent::ToolTip &&
      fontMetrics().horizontalAdvance(text_) <= TextRect().width()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QWidget::event(event);
}

void TZSelBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  qDrawShadePanel(&painter, rect(), palette(), /*sunken=*/true, kEdge);

  QStyleOptionButton button;
  button.initFrom(this);
  // The button lies inside the right edge: 17 pixels wide, over the full inner height.
  button.rect = QRect(width() - kEdge - kButtonWidth, kEdge, kButtonWidth, height() - 2 * kEdge);
  button.state |= pressed_ ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
  QStyleOption arrow = button;
  arrow.rect = button.rect.adjusted(3, 3, -3, -3);
  // While pressed, the arrow moves one pixel down and to the right, giving a pushed-in look.
  if (pressed_) arrow.rect.translate(1, 1);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);

  const QRect text_rect = TextRect();
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame also covers the indent to the left of the text.
    focus.rect = text_rect.adjusted(-kTextIndent, 0, 0, 0);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
  painter.setPen(isEnabled() ? QColor(Qt::black)
                             : palette().color(QPalette::Disabled, QPalette::Text));
  painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

bool TZSelBox::IsPressKey(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_PageDown:
    case Qt::Key_Select:
    case Qt::Key_Execute:
      return true;
    case Qt::Key_2:
    case Qt::Key_Down:  // keypad 2 with Num Lock off
      // Only keypad variants count: the digit-row 2 and the plain Down arrow lack KeypadModifier
      // and return false.
      return event.modifiers() & Qt::KeypadModifier;
    default:
      return false;
  }
}

void TZSelBox::Press() {
  setFocus(Qt::OtherFocusReason);
  pressed_ = true;
  update();
}

void TZSelBox::Release() {
  if (!pressed_) return;
  pressed_ = false;
  update();
  emit clicked();
}

void TZSelBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    Press();
  } else {
    QWidget::mousePressEvent(event);
  }
}

void TZSelBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    Release();
  } else {
    QWidget::mouseReleaseEvent(event);
  }
}

void TZSelBox::keyPressEvent(QKeyEvent* event) {
  if (IsPressKey(*event)) {
    // Auto-repeated presses are ignored while a key is held, so one press and its release emit
    // clicked() once.
    if (!event->isAutoRepeat()) Press();
  } else {
    QWidget::keyPressEvent(event);
  }
}

void TZSelBox::keyReleaseEvent(QKeyEvent* event) {
  if (IsPressKey(*event) && !event->isAutoRepeat()) {
    Release();
  } else {
    QWidget::keyReleaseEvent(event);
  }
}

}  // namespace tef::ui
