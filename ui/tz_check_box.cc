/*
 * Wires the check box's caption and hint to language boxes sharing its OnLangChange slot.
 */
#include "ui/tz_check_box.h"

namespace tef::ui {

TZCheckBox::TZCheckBox(QWidget* parent)
    : QCheckBox(parent),
      caption_l_(this, "text", &on_lang_change_),
      hint_l_(this, "toolTip", &on_lang_change_) {
  caption_l_.Init();
  hint_l_.Init();
}

}  // namespace tef::ui
