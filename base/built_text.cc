/*
 * Turns a message code's source text and value text into the text shown by a built message.
 */
#include "base/built_text.h"

#include "base/fst.h"
#include "platform/cp1251.h"

namespace tef {

std::string ComposeBuiltText(S_MsgKod code, TAGELangType language, std::string text,
                             std::string values) {
  if (IsOwnCode(code)) {
    text = GetTextLang(language, text.c_str(), static_cast<int>(text.size()));
    values = GetTextLang(language, values.c_str(), static_cast<int>(values.size()));
  }
  // The test follows the narrowing, so it sees the narrowed texts.
  if (text.empty() && values.empty()) return "Текст отсутствует!!!!"_w;
  return fstMergeStr(text, values, kBuiltPlaceholder);
}

}  // namespace tef
