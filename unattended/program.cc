/*
 * Chooses the run by line.action. --version prints at once and writes no JSON. --verify and --list
 * fill a RunReport that EndRun turns into JSON. Unattended and check runs build their own report.
 * Only the windows action falls through to ShowWindows.
 */
#include "unattended/program.h"

#include "unattended/package_commands.h"
#include "unattended/run_report.h"
#include "unattended/unattended_run.h"
#include "unattended/windows_module.h"

namespace tef {

int RunProgram(const CommandLine& line, const std::string& package_path, int argc, char** argv) {
  RunReport report(line.action);
  switch (line.action) {
    case CommandLine::Action::kVersion:
      return PrintVersion();
    case CommandLine::Action::kVerify:
      // The report is passed to EndRun by reference and read only in its body, after VerifyPackage
      // has filled it.
      return EndRun(line, report, VerifyPackage(package_path, AnswerStream(line), &report));
    case CommandLine::Action::kList:
      return EndRun(line, report, ListPackageFiles(package_path, AnswerStream(line), &report));
    case CommandLine::Action::kUnattended:
    case CommandLine::Action::kCheck:
      return RunUnattended(line, package_path);
    case CommandLine::Action::kWindows:
      break;
  }
  return ShowWindows(package_path, argc, argv);
}

}  // namespace tef
