/*
 * The iface constructor delegates to the saving one, so the old language is saved before it
 * changes.
 */
#include "tests/support/scoped_language.h"

namespace tef::testing {

ScopedLanguage::ScopedLanguage()
    : iface_(IFaceLang), texts_(LangIF), selector_(LanguageSelector()) {}

ScopedLanguage::ScopedLanguage(ELang iface) : ScopedLanguage() { IFaceLang = iface; }

ScopedLanguage::~ScopedLanguage() {
  IFaceLang = iface_;
  LangIF = texts_;
  SetLanguageSelector(selector_);
}

}  // namespace tef::testing
