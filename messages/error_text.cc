#include "messages/error_text.h"

#include <cstdio>

#include "messages/creat_msg.h"
#include "messages/errors.h"
#include "platform/cp1251.h"

namespace tef {

std::string ErrorReportText(const std::exception& error) {
  if (const auto* z = dynamic_cast<const ZError*>(&error)) {
    return z->Number() == kSilentMessage ? std::string() : creat_msg(z->Text(), z->Number());
  }
  if (const auto* t = dynamic_cast<const TZExcept*>(&error)) {
    if (!t->Text().empty()) return t->Text();
    char code[16];
    std::snprintf(code, sizeof code, "%08X", t->Code());
    return std::string("Ошибка "_w) + code;
  }
  return error.what();
}

}  // namespace tef
