#include "driver/application.h"

#include <memory>

#include "driver/error_report.h"
#include "driver/licence_dialog.h"
#include "platform/file.h"
#include "recfile/buf_pool.h"
#include "update/run_log.h"
#include "ui/window_presenter.h"

namespace tef {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    // ZError and TZExcept derive from std::exception; the report tells them
    // apart.
    ShowErrorReport(error);
    return true;
  }
}

int RunUpdateProgram(const std::string& package_path, const std::function<void(TLcDg&)>& on_start,
                     RunLog* log) {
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
      QApplication::exec();
      updated = dialog->updater().updated();
    }
  }
  platform::DeleteFile("zz.zzz");
  DeInitBuf();
  SetErrorReportLog(nullptr);
  if (log != nullptr) {
    log->End(updated, updated ? "обновление выполнено" : "обновление не выполнено");
  }
  return 0;
}

}  // namespace tef
