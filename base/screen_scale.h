// Scaling of fonts and forms from the designed screen extent to the actual
// one. The state is process-wide, set by the main window at each update
// start and read on the user-interface thread only.
#ifndef TEF_BASE_SCREEN_SCALE_H_
#define TEF_BASE_SCREEN_SCALE_H_

#include <functional>
#include <string>

#include "base/canvas.h"

namespace tef {

// The design screen extent in pixels.
inline constexpr int DesWOS = 800;
inline constexpr int DesHOS = 600;

// The designed and the actual screen extent; fonts and forms scale by
// NewScr / OldScr. IsScale switches the scaling of the message windows.
inline int OldScr = 800;
inline int NewScr = 800;
inline bool IsScale = false;

// What screen scaling needs of a form.
class ScalableForm {
 public:
  virtual ~ScalableForm() = default;

  // Scales the form's extent and its controls' positions, extents and fonts
  // by num / den, whatever the form's own scaling and sizing settings are.
  virtual void ChangeScale(int num, int den) = 0;
  virtual void SetFontName(const std::string& name) = 0;
  // Calls visit with each of the five fonts of every language-aware text
  // control among the form's components, nested ones included, but not in
  // other forms; the control takes the font back as visit leaves it.
  virtual void ForEachTextControlFont(const std::function<void(CanvasFont*)>& visit) = 0;
};

// Font size in points = size * NewScr / OldScr rounded to nearest, name "Arial". The size
// stays when OldScr is not positive.
void SetSizeFont(CanvasFont* font);

// When OldScr and NewScr differ: scales the form by NewScr / OldScr, names
// its font "Arial" and applies SetSizeFont to its text controls' fonts.
void SetScale(ScalableForm& form);

}  // namespace tef

#endif  // TEF_BASE_SCREEN_SCALE_H_
