#include "driver/application.h"

#include <QSocketNotifier>
#include <memory>

#include "driver/error_report.h"
#include "driver/licence_dialog.h"
#include "messages/stop.h"
#include "platform/file.h"
#include "platform/stop_signals.h"
#include "recfile/buf_pool.h"
#include "update/run_log.h"
#include "ui/window_presenter.h"

namespace tef {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    // A stop signal met at a safe point of a step: the step has cleaned up
    // as for any error; the windows close and the run ends as it does when
    // they are closed.
    if (dynamic_cast<const StopError*>(&error) != nullptr) {
      QApplication::exit(0);
      return true;
    }
    // ZError and TZExcept derive from std::exception; the report tells them
    // apart.
    ShowErrorReport(error);
    return true;
  }
}

int RunUpdateProgram(const std::string& package_path, const std::function<void(TLcDg&)>& on_start,
                     RunLog* log) {
  // The windows' module holds a copy of the platform layer of its own: its
  // handlers are the ones the safe points here read.
  const bool catching = platform::CatchStopSignals();
  InitBuf();
  ui::InstallWindowPresenter();
  if (log != nullptr) log->HearMessages();
  SetErrorReportLog(log);
  bool updated = false;
  {
    std::unique_ptr<TLcDg> dialog;
    try {
      dialog = std::make_unique<TLcDg>(package_path);
    } catch (const std::exception& error) {
      ShowErrorReport(error);
    }
    if (dialog) {
      dialog->updater().SetRecorder(log);
      dialog->show();
      if (on_start) on_start(*dialog);
      // A stop signal while the windows wait for the person ends every
      // event loop, modal ones included; one that comes during a step is
      // met at the step's next safe point (notify above).
      std::unique_ptr<QSocketNotifier> stop;
      if (catching) {
        stop = std::make_unique<QSocketNotifier>(platform::StopSignalFd(),
                                                 QSocketNotifier::Read);
        QObject::connect(stop.get(), &QSocketNotifier::activated,
                         [] { QApplication::exit(0); });
      }
      QApplication::exec();
      updated = dialog->updater().updated();
    }
  }
  platform::DeleteFile("zz.zzz");
  DeInitBuf();
  SetErrorReportLog(nullptr);
  if (log != nullptr) {
    if (const int signal_number = platform::StopSignal(); signal_number != 0 && !updated) {
      log->Error(StopError(signal_number));
    }
    log->End(updated, updated ? "обновление выполнено" : "обновление не выполнено");
  }
  return 0;
}

}  // namespace tef
