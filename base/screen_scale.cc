/*
 * Applies the NewScr / OldScr ratio to a form and to its text-control fonts.
 */
#include "base/screen_scale.h"

#include "base/mul_div.h"
#include "platform/cp1251.h"

namespace tef {

void SetSizeFont(CanvasFont* font) {
  if (font == nullptr) return;
  // A 10-point font with OldScr 800 and NewScr 1024 becomes 13.
  if (OldScr > 0) SetFontSize(font, MulDiv(FontSizeOf(*font), NewScr, OldScr));
  font->name = "Arial"_w;
}

void SetScale(ScalableForm& form) {
  if (OldScr == NewScr || OldScr <= 0) return;
  form.ChangeScale(NewScr, OldScr);
  form.SetFontName("Arial"_w);
  form.ForEachTextControlFont(SetSizeFont);
}

}  // namespace tef
