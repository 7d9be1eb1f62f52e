/*
 * Shows a program-text caption, with "#" as the line break, on a push button. The button text
 * stores line feeds, and reading converts them back to "#". The language box works through the
 * "caption" property, so switched captions pass through the same conversion. Multi-line buttons
 * paint their own wrapped, centred text, and Enter presses the focused button.
 */
#include "ui/tz_ml_button.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "ui/qt_text.h"

namespace tef::ui {

TZMLButton::TZMLButton(QWidget* parent)
    : QPushButton(parent),
      caption_l_(this, "caption", &on_lang_change_),
      hint_l_(this, "toolTip", &on_lang_change_) {
  caption_l_.Init();
  hint_l_.Init();
}

void TZMLButton::WCaption(const std::string& text) {
  // The comparison is in program-text form: with "A\nB" shown, RCaption gives "A#B", so
  // WCaption("A#B") does nothing.
  if (text == RCaption()) return;
  if (text.find('#') != std::string::npos) WMultiLine(true);
  std::string shown = text;
  std::replace(shown.begin(), shown.end(), '#', '\n');
  setText(ToQt(shown));
  updateGeometry();
}

std::string TZMLButton::RCaption() const {
  std::string text = FromQt(this->text());
  std::replace(text.begin(), text.end(), '\n', '#');
  return text;
}

void TZMLButton::WMultiLine(bool on) {
  // A caption holding a line feed needs multi-line painting, so the flag stays on.
  if (!on && text().contains(QLatin1Char('\n'))) return;
  multi_line_ = on;
  update();
}

void TZMLButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Keypad Enter carries KeypadModifier, which is masked off so it still counts; Enter with Shift
  // or Ctrl goes to the base class.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    animateClick();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void TZMLButton::paintEvent(QPaintEvent* event) {
  if (!multi_line_) {
    QPushButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The text is cleared so the style draws only the bevel, and the wrapped text is drawn over it.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
  if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) {
    flags |= Qt::TextHideMnemonic;
  }
  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  painter.drawItemText(contents, flags, option.palette, isEnabled(), text(), QPalette::ButtonText);
}

QString TZMLButton::caption() const { return ToQt(RCaption()); }

void TZMLButton::setCaption(const QString& text) { WCaption(FromQt(text)); }

}  // namespace tef::ui
