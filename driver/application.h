// The program's application object and its run from start to exit.
#ifndef TEF_DRIVER_APPLICATION_H_
#define TEF_DRIVER_APPLICATION_H_

#include <QApplication>
#include <functional>
#include <string>

namespace tef {

class RunLog;
class TLcDg;

// The application object: an error object (ZError, TZExcept or any other
// standard exception) that escapes an event handler is shown by the default
// error report (error_report.h) and the event loop goes on, so no exception
// ever unwinds through Qt.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The whole run over the application object, which must exist: the record
// buffer pool, the real message windows, the licence dialog LcDg over the
// package at package_path (a host path) shown at the desktop centre, the
// event loop until the dialog closes, then shutdown: the dialog destroyed
// (its scratch folder removed), "zz.zzz" in the current folder deleted, the
// pool destroyed. An error while the dialog is created is reported and the
// shutdown steps still run. on_start, when set, is called with the dialog
// just before the loop starts (the walkthrough drives the windows from
// there). log, when set, records the run (update/run_log.h): its steps, the
// messages and error reports shown, and how it ended. SIGINT, SIGTERM and
// SIGHUP (platform/stop_signals.h) close every window, the step under way
// stopped at its next safe point, and the run ends as when they are closed,
// the log's stop line naming the signal. Returns the exit code, always 0.
int RunUpdateProgram(const std::string& package_path,
                     const std::function<void(TLcDg&)>& on_start = {}, RunLog* log = nullptr);

}  // namespace tef

#endif  // TEF_DRIVER_APPLICATION_H_
