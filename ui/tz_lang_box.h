// TZLangBox: one translatable string property of a control, kept in both
// languages.
//
// The property itself (found by name among the owner's Qt properties: "text"
// for a caption, "toolTip" for a hint) always holds the text of the box's
// current language; the box stores only the text of the other language.
// Switching the language swaps the two.
#ifndef TEF_UI_TZ_LANG_BOX_H_
#define TEF_UI_TZ_LANG_BOX_H_

#include <QByteArray>
#include <functional>
#include <string>

#include "messages/lang.h"

class QObject;

namespace tef::ui {

class TZLangBox;

// A control's OnLangChange event: called with the box, the language it is
// about to show, a cancel flag (false on entry) and the text it is about to
// show, which the handler may change.
using TZLangChange =
    std::function<void(TZLangBox& box, ELang lang, bool& cancel, std::string& text)>;

// The OnLangChange event slot a control shares with its boxes.
class TZLangEvents {
 public:
  // An empty handler switches the event off.
  void SetOnLangChange(TZLangChange handler) { on_lang_change_ = std::move(handler); }

 protected:
  TZLangChange on_lang_change_;
};

class TZLangBox {
 public:
  // owner and on_lang_change (the owner's event slot, read at each call) must
  // outlive the box. The language starts as IFaceLang.
  TZLangBox(QObject* owner, const char* property, const TZLangChange* on_lang_change);
  TZLangBox(const TZLangBox&) = delete;
  TZLangBox& operator=(const TZLangBox&) = delete;

  // For the box's language or elg_End sets the property; for the other
  // language stores the text.
  void WText(ELang lang, const std::string& text);
  // The property for the box's language or elg_End, else the stored text.
  std::string RText(ELang lang) const;
  // Shows lang: ignored for the current language and elg_End. Once the box is
  // initialised, OnLangChange may cancel or change the text to show first.
  void WLang(ELang lang);
  // Applies the initial language: OnLangChange may cancel or change the text
  // of the box's language, which is then written back. The controls call it
  // at the end of their construction (there is no loading phase).
  void Init();

  ELang GLang() const { return lang_; }
  std::string LRus() const { return RText(elg_Rus); }
  void SetLRus(const std::string& text) { WText(elg_Rus, text); }
  std::string LUkr() const { return RText(elg_Ukr); }
  void SetLUkr(const std::string& text) { WText(elg_Ukr, text); }

 private:
  std::string ReadProperty() const;
  void WriteProperty(const std::string& text);

  QObject* owner_;
  QByteArray property_;
  ELang lang_;
  std::string other_text_;  // the text of the language not shown
  const TZLangChange* on_lang_change_;
  bool initialised_ = false;
};

}  // namespace tef::ui

#endif  // TEF_UI_TZ_LANG_BOX_H_
