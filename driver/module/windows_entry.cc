// The windows' module: the entry point the program calls, once it has
// loaded this shared object from its own image, to show its windows
// (unattended/windows_module.h).
#include <QtGlobal>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>

#include "driver/application.h"
#include "unattended/exit_codes.h"
#include "unattended/unattended_run.h"
#include "unattended/windows_module.h"
#include "update/run_log.h"

namespace tef {
namespace {

// What Qt said while the application object was being made.
std::string startup_messages;

// Qt ends a start it cannot make (a display that does not answer, no
// platform plugin) with a fatal message and an abort. That is no crash of
// ours: it is told in the program's one line, and the program ends there,
// before anything else has been done.
void StartupMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  startup_messages += message.toStdString() + "\n";
  if (type != QtFatalMsg) return;
  const bool unreachable = startup_messages.find("could not connect to display") !=
                               std::string::npos ||
                           startup_messages.find("wl_display") != std::string::npos;
  const std::string why =
      unreachable ? "дисплей " + NamedDisplay() + " недоступен, окна программы показать негде"
                  : "для окон программы нужен модуль платформы Qt (пакет Debian libqt6gui6), "
                    "а его нет или он не запускается";
  std::cerr << NoWindowsLine(why) << std::flush;
  std::_Exit(kExitBadCommandLine);
}

}  // namespace
}  // namespace tef

extern "C" __attribute__((visibility("default"))) int tef_run_windows(
    const tef::CommandLine& line, const std::string& package_path, char* program_name,
    const tef::SignatureChecks& checks) {
  tef::SetSignatureChecks(&checks);
  // The options are this program's own: the application object sees none.
  int argc = 1;
  char* argv[] = {program_name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(tef::StartupMessage);
  tef::TApplication app(argc, argv);
  qInstallMessageHandler(previous);
  bool log_failed = false;
  const std::unique_ptr<tef::RunLog> log =
      tef::OpenRunLog(line, package_path, true, &log_failed);
  if (log_failed) return tef::kExitBadCommandLine;
  return tef::RunUpdateProgram(package_path, {}, log.get());
}

// The type the program calls it through.
static_assert(std::is_same_v<decltype(&tef_run_windows), tef::WindowsEntry>);
