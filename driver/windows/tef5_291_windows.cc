// tef5_291's windows: the program the package starts from its own image
// to show them (unattended/windows_module.h), linked against one Qt major
// version. It checks the package's signature with the same library the
// package does.
#include <QtGlobal>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "driver/application.h"
#include "package/signature_checks.h"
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
  const std::string platform_package =
      QT_VERSION_MAJOR == 5 ? "libqt5gui5" : "libqt6gui6";
  const std::string why =
      unreachable ? "дисплей " + NamedDisplay() + " недоступен, окна программы показать негде"
                  : "для окон программы нужен модуль платформы Qt (пакет Debian " +
                        platform_package + "), а его нет или он не запускается";
  std::cerr << NoWindowsLine(why) << std::flush;
  std::_Exit(kExitBadCommandLine);
}

int ShowWindowsOver(const CommandLine& line, const std::string& package_path, char* program_name) {
  // The options are this program's own: the application object sees none.
  int argc = 1;
  char* argv[] = {program_name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessage);
  TApplication app(argc, argv);
  qInstallMessageHandler(previous);
  bool log_failed = false;
  const std::unique_ptr<RunLog> log = OpenRunLog(line, package_path, true, &log_failed);
  if (log_failed) return kExitBadCommandLine;
  return RunUpdateProgram(package_path, {}, log.get());
}

}  // namespace
}  // namespace tef

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);
  tef::SetSignatureChecks(&tef::LibrarySignatureChecks());
  return tef::WindowsMain(argc, argv, tef::ShowWindowsOver);
}
