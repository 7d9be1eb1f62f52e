/*
 * NewScr is the numerator: with OldScr 96 and NewScr 120, sizes grow by 120 / 96.
 */
#include "ui/scale_msg.h"

#include "base/screen_scale.h"
#include "ui/qt_form_scale.h"

namespace tef::ui {

void SetScaleMsg(QWidget* form) {
  if (form == nullptr || OldScr == NewScr) return;
  QtScalableForm(form).ChangeScale(NewScr, OldScr);
}

}  // namespace tef::ui
