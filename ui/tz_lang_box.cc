/*
 * Keeps one named Qt property of an owner in two languages, converting through QVariant and
 * QString. The property holds the shown text and other_text_ the hidden one. WLang swaps the two,
 * and Init applies the first language once the owner is built; both let the shared OnLangChange
 * handler cancel or edit the text about to be shown.
 */
#include "ui/tz_lang_box.h"

#include <QObject>
#include <QVariant>

#include "ui/qt_text.h"

namespace tef::ui {

TZLangBox::TZLangBox(QObject* owner, const char* property, const TZLangChange* on_lang_change)
    : owner_(owner), property_(property), lang_(IFaceLang), on_lang_change_(on_lang_change) {}

std::string TZLangBox::ReadProperty() const {
  return FromQt(owner_->property(property_.constData()).toString());
}

void TZLangBox::WriteProperty(const std::string& text) {
  owner_->setProperty(property_.constData(), ToQt(text));
}

void TZLangBox::WText(ELang lang, const std::string& text) {
  // elg_End stands for the current language, so it always reaches the property.
  if (lang == lang_ || lang == elg_End) {
    WriteProperty(text);
  } else {
    other_text_ = text;
  }
}

std::string TZLangBox::RText(ELang lang) const {
  return lang == lang_ || lang == elg_End ? ReadProperty() : other_text_;
}

void TZLangBox::WLang(ELang lang) {
  if (lang == lang_ || lang == elg_End) return;
  std::string shown = other_text_;
  // Until Init has run, a switch skips the handler and swaps silently.
  if (initialised_ && on_lang_change_ && *on_lang_change_) {
    bool cancel = false;
    (*on_lang_change_)(*this, lang, cancel, shown);
    if (cancel) return;
  }
  // The property is read before it is overwritten so the text shown so far becomes the hidden one.
  other_text_ = ReadProperty();
  lang_ = lang;
  WriteProperty(shown);
}

void TZLangBox::Init() {
  std::string text = ReadProperty();
  initialised_ = true;
  if (on_lang_change_ && *on_lang_change_) {
    bool cancel = false;
    (*on_lang_change_)(*this, lang_, cancel, text);
    if (cancel) return;
  }
  WText(elg_End, text);
}

}  // namespace tef::ui
