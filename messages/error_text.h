// The text an error object shows when it reaches the user: the windows'
// error report and every other place that tells what stopped a run.
#ifndef TEF_MESSAGES_ERROR_TEXT_H_
#define TEF_MESSAGES_ERROR_TEXT_H_

#include <exception>
#include <string>

namespace tef {

// Windows-1251, "#" breaking lines: a ZError's composed message (creat_msg
// of its text and number) when the catalogue has a text for its number, its
// own text otherwise (the file layer's numbers, system errors among them); a
// TZExcept's text (its code when it has none); any other exception's what().
// Empty for the silent number 999, which is never shown.
std::string ErrorReportText(const std::exception& error);

// A composed text (Windows-1251, "#" breaking lines) for one line of a
// terminal or a log: "#" breaks become blanks, and blanks around the text
// are dropped.
std::string OneLineText(std::string text);

// text without the code that ends a system error's text (OutSystemError:
// "[Win=" and 8 hex digits "]", before a closing ")" when a name comes
// first). The windows show the code; a terminal or a log has the system's
// reason alone. Any other text is returned as it is, a name that happens to
// hold such a code among it.
std::string WithoutSystemCode(std::string text);

// The same text for one line of a terminal or a log: "#" breaks become
// blanks, and blanks around the text are dropped; a system error's text
// (number 99: the name and the system's reason) WithoutSystemCode, and a
// missing file's (number 1) its name and the system's reason for it.
std::string ErrorLineText(const std::exception& error);

}  // namespace tef

#endif  // TEF_MESSAGES_ERROR_TEXT_H_
