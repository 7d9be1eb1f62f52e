// The error objects of the libraries.
//
// ZError is raised by the record-file and plain-file code: a value text and a
// message number (shown through OutErr). TZExcept is raised by the buffer,
// list, path and alias code: a group, a text and a 32-bit status code, either
// a system error code or kOwnCodeBase + a library message number.
#ifndef TEF_MESSAGES_ERRORS_H_
#define TEF_MESSAGES_ERRORS_H_

#include <cstdint>
#include <exception>
#include <string>

namespace tef {

// The exception base the two error objects share: a message text and a
// help-context integer.
class Exception : public std::exception {
 public:
  Exception(std::string message, int help_context)
      : message_(std::move(message)), help_context_(help_context) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  int HelpContext() const { return help_context_; }

 protected:
  void SetMessage(std::string message) { message_ = std::move(message); }

 private:
  std::string message_;  // Windows-1251
  int help_context_;
};

class ZError : public Exception {
 public:
  ZError(std::string text, int number) : Exception(text, number), text_(std::move(text)), number_(number) {}
  const std::string& Text() const { return text_; }
  int Number() const { return number_; }

 private:
  std::string text_;
  std::int32_t number_;
};

// Own status codes: kOwnCodeBase + n, n in the low 16 bits.
inline constexpr std::uint32_t kOwnCodeBase = 0xE4000000;

class TZExcept : public Exception {
 public:
  // The given code, group 0. A null text stores the empty string.
  TZExcept(std::uint32_t code, const char* text);
  // Code = group << 16 | number.
  TZExcept(std::int32_t group, std::uint32_t number, const char* text);
  // As the first form; the text also becomes the exception's message.
  TZExcept(std::uint32_t code, const std::string& text);

  std::int32_t Group() const { return group_; }
  const std::string& Text() const { return text_; }
  std::uint32_t Code() const { return code_; }

 private:
  std::int32_t group_ = 0;
  std::string text_;
  std::uint32_t code_ = 0;
};

}  // namespace tef

#endif  // TEF_MESSAGES_ERRORS_H_
