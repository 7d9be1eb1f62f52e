// TZCheckBox: a check box with its caption and hint in both languages.
#ifndef TEF_UI_TZ_CHECK_BOX_H_
#define TEF_UI_TZ_CHECK_BOX_H_

#include <QCheckBox>

#include "ui/tz_lang_box.h"

namespace tef::ui {

class TZCheckBox : public QCheckBox, public TZLangEvents {
  Q_OBJECT

 public:
  explicit TZCheckBox(QWidget* parent = nullptr);

  TZLangBox& CaptionL() { return caption_l_; }
  TZLangBox& HintL() { return hint_l_; }

 private:
  TZLangBox caption_l_;
  TZLangBox hint_l_;
};

}  // namespace tef::ui

#endif  // TEF_UI_TZ_CHECK_BOX_H_
