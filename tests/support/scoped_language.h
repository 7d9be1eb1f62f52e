// The language state for one scope: IFaceLang, LangIF and the language
// selector are saved on construction and restored on destruction, however
// the scope ends (a failed ASSERT returns early), so no test inherits
// another's language.
#ifndef TEF_TESTS_SUPPORT_SCOPED_LANGUAGE_H_
#define TEF_TESTS_SUPPORT_SCOPED_LANGUAGE_H_

#include <cstdint>

#include "messages/lang.h"

namespace tef::testing {

class ScopedLanguage {
 public:
  // Saves the state and leaves it as it is.
  ScopedLanguage();
  // Saves the state, then makes controls take iface.
  explicit ScopedLanguage(ELang iface);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  ELang iface_;
  TAGELangType texts_;
  std::uint8_t selector_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_SCOPED_LANGUAGE_H_
