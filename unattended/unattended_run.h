// The update with no window: the run of the windows (update/updater.h), with
// the command line in place of the person at the screen. The licence must
// be accepted on the command line; the folder is given or found; messages
// and progress go to standard error (console.h), a record of the run to the
// log when one is named, and with --json a report of it to standard output
// (run_report.h).
//
// The check (--check) takes the same steps as far as the update checks
// before it writes: the package, the disk and its room, the folder, its
// edition and file set. Then it says on standard error what the update
// would do and ends with the code the update would end with, having
// written, created and removed nothing: no scratch folder, no log (--log is
// refused with it). It does not decode the payload, so the files the update
// would write are not counted.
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

// Runs the update (line.action kUnattended) or its check (kCheck) of the
// package at package_path as line says; returns the exit code
// (exit_codes.h), after the JSON report when line asks for it. A folder
// whose installation a finished update left is reported in a line of its
// own with kExitAlreadyUpdated, not with message 600.
int RunUnattended(const CommandLine& line, const std::string& package_path);

}  // namespace tef

#endif  // TEF_UNATTENDED_UNATTENDED_RUN_H_
