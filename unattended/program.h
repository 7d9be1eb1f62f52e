// The update program from its command line to its exit code: one of the
// answers and runs that need no window, or the windows, started from the
// program's own image only then (unattended/windows_module.h).
#ifndef TEF_UNATTENDED_PROGRAM_H_
#define TEF_UNATTENDED_PROGRAM_H_

#include <string>

#include "unattended/command_line.h"

namespace tef {

// Runs what line asks of the package at package_path (a host path: the
// program's own image). argv is the program's own, handed on to the
// windows.
int RunProgram(const CommandLine& line, const std::string& package_path, int argc, char** argv);

}  // namespace tef

#endif  // TEF_UNATTENDED_PROGRAM_H_
