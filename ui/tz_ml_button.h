// TZMLButton: a push button with a caption and a hint in both languages and
// a caption of several lines.
//
// Captions are program texts in which "#" starts a new line; the button
// shows line feeds instead and gives the "#" back when read. A multi-line
// button also wraps a caption too long for its width at word boundaries. The
// caption is the button's accessible name.
#ifndef TEF_UI_TZ_ML_BUTTON_H_
#define TEF_UI_TZ_ML_BUTTON_H_

#include <QPushButton>
#include <QString>
#include <string>

#include "ui/tz_lang_box.h"

namespace tef::ui {

class TZMLButton : public QPushButton, public TZLangEvents {
  Q_OBJECT
  // The caption as a program text ("#" between lines), which CaptionL keeps.
  Q_PROPERTY(QString caption READ caption WRITE setCaption)

 public:
  explicit TZMLButton(QWidget* parent = nullptr);

  // Sets the caption; nothing when it equals the current one. A "#" in text
  // makes the button multi-line first.
  void WCaption(const std::string& text);
  std::string RCaption() const;
  // Switching off is refused while the caption holds a line break.
  void WMultiLine(bool on);
  bool GMultiLine() const { return multi_line_; }

  TZLangBox& CaptionL() { return caption_l_; }
  TZLangBox& HintL() { return hint_l_; }

  QString caption() const;
  void setCaption(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Enter and Return press the focused button, as Space does, in any window
  // (not only as a dialog's default button).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool multi_line_ = false;
  TZLangBox caption_l_;
  TZLangBox hint_l_;
};

}  // namespace tef::ui

#endif  // TEF_UI_TZ_ML_BUTTON_H_
