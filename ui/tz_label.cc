/*
 * Ties the label's "text" property to a language box, then applies its first language.
 */
#include "ui/tz_label.h"

namespace tef::ui {

TZLabel::TZLabel(QWidget* parent) : QLabel(parent), caption_l_(this, "text", &on_lang_change_) {
  caption_l_.Init();
}

}  // namespace tef::ui
