// TZSelBox: a closed selection box drawn by hand: a text in a sunken white
// field with a drop button at its right, and a hint in both languages.
//
// The text is copied to the hint whenever it changes; the hint shows only
// when the text does not fit. Pressing the primary mouse button or one of
// the keys Enter, Space, Page Down, Select, Execute or keypad 2 focuses the
// box and shows it pressed; releasing it emits clicked().
#ifndef TEF_UI_TZ_SEL_BOX_H_
#define TEF_UI_TZ_SEL_BOX_H_

#include <QString>
#include <QWidget>

#include "ui/tz_lang_box.h"

namespace tef::ui {

class TZSelBox : public QWidget, public TZLangEvents {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  // The box is named name and shows it as its first text.
  explicit TZSelBox(const QString& name, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  bool pressed() const { return pressed_; }

  TZLangBox& HintL() { return hint_l_; }

 signals:
  void clicked();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  static bool IsPressKey(const QKeyEvent& event);
  void Press();
  void Release();
  // The text's room: inside the edge, left of the drop button.
  QRect TextRect() const;

  QString text_;
  bool pressed_ = false;
  TZLangBox hint_l_;
};

}  // namespace tef::ui

#endif  // TEF_UI_TZ_SEL_BOX_H_
