/*
 * Adapts a QWidget window to the screen-scaling interface: each operation walks the form's
 * non-window descendants with ForEachComponent and changes geometry, own fonts or text-control
 * fonts in place. SetScale wraps a form in a stack adapter and hands it to the base SetScale.
 */
#include "ui/qt_form_scale.h"

#include "base/mul_div.h"
#include "ui/qt_canvas.h"
#include "ui/qt_text.h"

namespace tef::ui {
namespace {

// Calls visit on every component of form: child widgets at any depth, but
// not those of other windows.
template <typename Visit>
void ForEachComponent(QWidget* parent, const Visit& visit) {
  // Visits a widget before its children; a child window is skipped together with all its
  // descendants, since the recursion never enters it.
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    visit(widget);
    ForEachComponent(widget, visit);
  }
}

void ScaleOwnFont(QWidget* widget, int num, int den) {
  QFont font = widget->font();
  // Pixel size is used when set; a font with neither size positive is set back unchanged.
  if (font.pixelSize() > 0) {
    font.setPixelSize(MulDiv(font.pixelSize(), num, den));
  } else if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * num / den);
  }
  widget->setFont(font);
}

}  // namespace

void QtScalableForm::ChangeScale(int num, int den) {
  // Non-positive factors leave the form untouched. With num 120 and den 96, a geometry value of
  // 120 becomes 150.
  if (num <= 0 || den <= 0) return;
  const auto scale = [num, den](int value) { return MulDiv(value, num, den); };
  ForEachComponent(form_, [&](QWidget* widget) {
    const QRect g = widget->geometry();
    widget->setGeometry(scale(g.x()), scale(g.y()), scale(g.width()), scale(g.height()));
    // Widgets without an own font inherit the form's font, which is scaled after the walk.
    if (widget->testAttribute(Qt::WA_SetFont)) ScaleOwnFont(widget, num, den);
  });
  ScaleOwnFont(form_, num, den);
  form_->resize(scale(form_->width()), scale(form_->height()));
}

// Installing the substitutes first lets the new family resolve to an installed font with Cyrillic;
// children without an own font follow by inheritance.
void QtScalableForm::SetFontName(const std::string& name) {
  InstallFontSubstitutes();
  QFont font = form_->font();
  font.setFamily(ToQt(name));
  form_->setFont(font);
}

// Each font goes out as a CanvasFont and comes back through ApplyCanvasFont, so attributes the
// visitor leaves alone stay as they were.
void QtScalableForm::ForEachTextControlFont(const std::function<void(CanvasFont*)>& visit) {
  ForEachComponent(form_, [&](QWidget* widget) {
    auto* control = dynamic_cast<ScreenScaledFonts*>(widget);
    if (control == nullptr) return;
    for (int i = 0; i < control->ScaledFontCount(); ++i) {
      QFont font = control->ScaledFont(i);
      CanvasFont scaled = CanvasFontFromQFont(font);
      visit(&scaled);
      ApplyCanvasFont(scaled, &font);
      control->SetScaledFont(i, font);
    }
  });
}

void SetScale(QWidget* form) {
  QtScalableForm scalable(form);
  tef::SetScale(scalable);
}

}  // namespace tef::ui
