/*
 * Dispatches the parsed command line. The version, verify, list and unattended actions run without
 * windows. The windows action, like any other value, falls through to RunWindows, which starts Qt
 * only once a display is known and the run log is open.
 */
#include "driver/program.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "driver/application.h"
#include "unattended/exit_codes.h"
#include "unattended/package_commands.h"
#include "unattended/unattended_run.h"
#include "update/unpack_package.h"

namespace tef {
namespace {

// A variable set to the empty string counts as unset.
bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

bool DisplayAvailable() {
  return Named("DISPLAY") || Named("WAYLAND_DISPLAY") || Named("QT_QPA_PLATFORM");
}

int RunWindows(const CommandLine& line, const std::string& package_path, char* program_name) {
  // The display is checked before the log is opened and before Qt starts, so a missing display
  // ends the run with the bad-command-line code and nothing else done.
  if (!DisplayAvailable()) {
    std::cerr << kPackageName << ": нет дисплея, окна программы показать негде; без окон "
              << "обновление выполняется так: " << kPackageName
              << " --unattended --accept-licence --folder ПАПКА (подробнее: " << kPackageName
              << " --help)\n";
    return kExitBadCommandLine;
  }
  bool log_failed = false;
  const std::unique_ptr<RunLog> log = OpenRunLog(line, package_path, true, &log_failed);
  // A log that cannot be opened ends the run before any window appears.
  if (log_failed) return kExitBadCommandLine;
  // The options are this program's own: the application object sees none.
  int argc = 1;
  char* argv[] = {program_name, nullptr};
  // The application object must outlive RunUpdateProgram, which runs the windows within its scope.
  TApplication app(argc, argv);
  return RunUpdateProgram(package_path, {}, log.get());
}

}  // namespace

int RunProgram(const CommandLine& line, const std::string& package_path, char* program_name) {
  switch (line.action) {
    case CommandLine::Action::kVersion:
      return PrintVersion();
    case CommandLine::Action::kVerify:
      return VerifyPackage(package_path);
    case CommandLine::Action::kList:
      return ListPackageFiles(package_path);
    case CommandLine::Action::kUnattended:
      return RunUnattended(line, package_path);
    case CommandLine::Action::kWindows:
      break;
  }
  return RunWindows(line, package_path, program_name);
}

}  // namespace tef
