// TZLabel: a label with its caption in both languages.
#ifndef TEF_UI_TZ_LABEL_H_
#define TEF_UI_TZ_LABEL_H_

#include <QLabel>

#include "ui/tz_lang_box.h"

namespace tef::ui {

class TZLabel : public QLabel, public TZLangEvents {
  Q_OBJECT

 public:
  explicit TZLabel(QWidget* parent = nullptr);

  TZLangBox& CaptionL() { return caption_l_; }

 private:
  TZLangBox caption_l_;
};

}  // namespace tef::ui

#endif  // TEF_UI_TZ_LABEL_H_
