// The application's default error report: an error object that escaped an
// event handler is shown in a standard message box (object name
// "ErrorReport", text converted at the screen border) and the program goes
// on in the window where it arose.
#ifndef TEF_DRIVER_ERROR_REPORT_H_
#define TEF_DRIVER_ERROR_REPORT_H_

#include <exception>
#include <string>

namespace tef {

// The report's text (Windows-1251, "#" breaking lines): a ZError's composed
// message (creat_msg of its text and number), a TZExcept's text (its code
// when it has none), any other exception's what(). Empty for the silent
// number 999, which is never shown.
std::string ErrorReportText(const std::exception& error);

// Shows the report modally; nothing for a silent error.
void ShowErrorReport(const std::exception& error);

}  // namespace tef

#endif  // TEF_DRIVER_ERROR_REPORT_H_
