// The update with no window: the run of the windows (update/updater.h), with
// the command line in place of the person at the screen. The licence must
// be accepted on the command line; the folder is given or found; messages
// and progress go to standard error (console.h), a record of the run to the
// log when one is named.
#ifndef TEF_UNATTENDED_UNATTENDED_RUN_H_
#define TEF_UNATTENDED_UNATTENDED_RUN_H_

#include <memory>
#include <string>

#include "unattended/command_line.h"
#include "update/run_log.h"

namespace tef {

// The run log line.log names (null when it names none), its first line
// written. A log that cannot be opened is reported on stderr and *failed is
// set.
std::unique_ptr<RunLog> OpenRunLog(const CommandLine& line, const std::string& package_path,
                                   bool windows, bool* failed);

// Runs the update of the package at package_path as line says; returns the
// exit code (exit_codes.h).
int RunUnattended(const CommandLine& line, const std::string& package_path);

}  // namespace tef

#endif  // TEF_UNATTENDED_UNATTENDED_RUN_H_
