#include "unattended/program.h"

#include "unattended/package_commands.h"
#include "unattended/unattended_run.h"
#include "unattended/windows_module.h"

namespace tef {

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
  return ShowWindows(line, package_path, program_name);
}

}  // namespace tef
