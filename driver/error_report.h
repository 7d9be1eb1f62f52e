// The application's default error report: an error object that escaped an
// event handler is shown in a standard message box (object name
// "ErrorReport", text converted at the screen border) and the program goes
// on in the window where it arose.
#ifndef TEF_DRIVER_ERROR_REPORT_H_
#define TEF_DRIVER_ERROR_REPORT_H_

#include <exception>

namespace tef {

class RunLog;

// Shows the report (ErrorReportText, messages/error_text.h) modally;
// nothing for a silent error. The run log, when one is set, records it
// first.
void ShowErrorReport(const std::exception& error);

// The run log the reports go to as well (update/run_log.h); null for none.
// Not owned.
void SetErrorReportLog(RunLog* log);

}  // namespace tef

#endif  // TEF_DRIVER_ERROR_REPORT_H_
