// The update program from its command line to its exit code: the windows,
// or one of the answers and runs that need none (unattended/).
#ifndef TEF_DRIVER_PROGRAM_H_
#define TEF_DRIVER_PROGRAM_H_

#include <string>

#include "unattended/command_line.h"

namespace tef {

// Runs what line asks of the package at package_path (a host path: the
// program's own image). The windows need a display (one named in the
// environment, X or Wayland, or a platform chosen for Qt): without one this
// says so in one line on stderr, with the way to update unattended, and
// returns kExitBadCommandLine. program_name is argv[0], for the
// application object.
int RunProgram(const CommandLine& line, const std::string& package_path, char* program_name);

}  // namespace tef

#endif  // TEF_DRIVER_PROGRAM_H_
