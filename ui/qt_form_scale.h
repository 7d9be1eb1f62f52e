// Screen scaling of Qt forms (SetScale of base/screen_scale.h).
#ifndef TEF_UI_QT_FORM_SCALE_H_
#define TEF_UI_QT_FORM_SCALE_H_

#include <QFont>
#include <QWidget>

#include "base/screen_scale.h"

namespace tef::ui {

// Implemented by the language-aware text control: the fonts of its text
// blocks, which follow the screen scale.
class ScreenScaledFonts {
 public:
  virtual ~ScreenScaledFonts() = default;
  virtual int ScaledFontCount() const = 0;
  virtual QFont ScaledFont(int index) const = 0;
  virtual void SetScaledFont(int index, const QFont& font) = 0;
};

// A QWidget window as a ScalableForm. Its components are the child widgets
// at any depth that are not windows of their own.
class QtScalableForm : public ScalableForm {
 public:
  // form must outlive the adapter.
  explicit QtScalableForm(QWidget* form) : form_(form) {}

  // Scales the form's size, and each component's geometry and own font
  // (a font set on it rather than inherited), by num / den.
  void ChangeScale(int num, int den) override;
  void SetFontName(const std::string& name) override;
  void ForEachTextControlFont(const std::function<void(CanvasFont*)>& visit) override;

 private:
  QWidget* form_;
};

// SetScale over a QWidget window.
void SetScale(QWidget* form);

}  // namespace tef::ui

#endif  // TEF_UI_QT_FORM_SCALE_H_
