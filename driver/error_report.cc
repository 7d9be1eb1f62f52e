/*
 * Shows an error object's report text in a modal critical message box over the active window,
 * after recording the error in the run log set by SetErrorReportLog, if there is one.
 */
#include "driver/error_report.h"

#include <QApplication>
#include <QMessageBox>

#include "messages/error_text.h"
#include "platform/cp1251.h"
#include "ui/qt_text.h"
#include "update/run_log.h"

namespace tef {

namespace {

RunLog* report_log = nullptr;

}  // namespace

void SetErrorReportLog(RunLog* log) { report_log = log; }

void ShowErrorReport(const std::exception& error) {
  std::string text = ErrorReportText(error);
  if (text.empty()) return;
  if (report_log != nullptr) report_log->Error(error);
  // '#' marks a line break in report texts, so "a#b" shows on two lines.
  for (char& c : text) {
    if (c == '#') c = '\n';
  }
  QMessageBox box(QMessageBox::Critical, ui::ToQt("Ошибка"_w), ui::ToQt(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("ErrorReport"));
  box.exec();
}

}  // namespace tef
