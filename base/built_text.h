// The text of a message of the built message window: its source text with
// the value text in its "$" places.
#ifndef TEF_BASE_BUILT_TEXT_H_
#define TEF_BASE_BUILT_TEXT_H_

#include <string>

#include "messages/bs_msg_code.h"
#include "messages/lang.h"

namespace tef {

// The placeholder of the value text in a built message's text.
inline constexpr char kBuiltPlaceholder = '$';

// Fills text (the source text of code) with values: for an own code both
// are first reduced to their part in language (GetTextLang); the values
// then go into the "$" places in order (fstMergeStr). "Текст отсутствует!!!!"
// when both are empty.
std::string ComposeBuiltText(S_MsgKod code, TAGELangType language, std::string text,
                             std::string values);

}  // namespace tef

#endif  // TEF_BASE_BUILT_TEXT_H_
