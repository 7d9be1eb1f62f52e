#include "messages/error_text.h"

#include <algorithm>
#include <cstdio>

#include "messages/catalogue.h"
#include "messages/creat_msg.h"
#include "messages/errors.h"
#include "platform/cp1251.h"

namespace tef {

std::string ErrorReportText(const std::exception& error) {
  if (const auto* z = dynamic_cast<const ZError*>(&error)) {
    if (z->Number() == kSilentMessage) return std::string();
    // The file layer's numbers have no catalogue text: their own text (a
    // name and the system's reason) is the message, not a form saying the
    // text is missing.
    return LoadMessageText(z->Number()).empty() ? z->Text() : creat_msg(z->Text(), z->Number());
  }
  if (const auto* t = dynamic_cast<const TZExcept*>(&error)) {
    if (!t->Text().empty()) return t->Text();
    char code[16];
    std::snprintf(code, sizeof code, "%08X", t->Code());
    return std::string("Ошибка "_w) + code;
  }
  return error.what();
}

std::string OneLineText(std::string text) {
  std::replace(text.begin(), text.end(), '#', ' ');
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ErrorLineText(const std::exception& error) {
  // A system error's own text names the file and the system's reason; the
  // catalogue has no text of its own for it to fill.
  const auto* z = dynamic_cast<const ZError*>(&error);
  return OneLineText(z != nullptr && z->Number() == kSystemErrorMessage ? z->Text()
                                                                          : ErrorReportText(error));
}

}  // namespace tef
