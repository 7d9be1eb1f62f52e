#include "messages/error_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "messages/catalogue.h"
#include "messages/creat_msg.h"
#include "messages/errors.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/error.h"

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

std::string WithoutSystemCode(std::string text) {
  constexpr std::size_t kOpenLength = sizeof kSystemCodeOpen - 1;
  constexpr std::size_t kCodeLength = kOpenLength + kSystemCodeDigits + 1;
  const std::size_t end = !text.empty() && text.back() == ')' ? text.size() - 1 : text.size();
  if (end < kCodeLength) return text;
  const std::size_t at = end - kCodeLength;
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  if (text.compare(at, kOpenLength, kSystemCodeOpen) != 0 || text[end - 1] != ']' ||
      !std::all_of(text.begin() + at + kOpenLength, text.begin() + end - 1, hex)) {
    return text;
  }
  text.erase(at, kCodeLength);
  return text;
}

std::string ErrorLineText(const std::exception& error) {
  const auto* z = dynamic_cast<const ZError*>(&error);
  // A missing file's error carries the name alone; one line of a terminal
  // or a log must also say what is wrong with it.
  if (z != nullptr && z->Number() == kMissingFileMessage) {
    return OneLineText(z->Text() + " (" + platform::SystemErrorText(ENOENT) + ")");
  }
  return OneLineText(WithoutSystemCode(ErrorReportText(error)));
}

}  // namespace tef
