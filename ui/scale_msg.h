// Screen scaling of the message kit's own windows (the message window and
// the report viewer), which their construction applies when IsScale is on.
#ifndef TEF_UI_SCALE_MSG_H_
#define TEF_UI_SCALE_MSG_H_

class QWidget;

namespace tef::ui {

// Scales form, its components' geometry and their own fonts by
// NewScr / OldScr (base/screen_scale.h); nothing when the two are equal.
// Unlike SetScale, the font names stay as they are.
void SetScaleMsg(QWidget* form);

}  // namespace tef::ui

#endif  // TEF_UI_SCALE_MSG_H_
