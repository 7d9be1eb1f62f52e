/*
 * Builds TZExcept's code and text; a null text is stored as empty, and only the std::string form
 * also becomes the exception's message.
 */
#include "messages/errors.h"

namespace tef {

TZExcept::TZExcept(std::uint32_t code, const char* text)
    : Exception(std::string(), 0), text_(text ? text : ""), code_(code) {}

TZExcept::TZExcept(std::int32_t group, std::uint32_t number, const char* text)
    : Exception(std::string(), 0),
      group_(group),
      text_(text ? text : ""),
      code_((static_cast<std::uint32_t>(group) << 16) | number) {}

TZExcept::TZExcept(std::uint32_t code, const std::string& text)
    : Exception(text, 0), text_(text), code_(code) {}

}  // namespace tef
