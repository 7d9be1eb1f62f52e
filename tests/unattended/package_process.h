// Runs an update package as its own process, the way an administrator's
// shell would: no display in its environment, its output kept apart.
#ifndef TEF_TESTS_UNATTENDED_PACKAGE_PROCESS_H_
#define TEF_TESTS_UNATTENDED_PACKAGE_PROCESS_H_

#include <string>
#include <vector>

namespace tef::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs program with arguments, with the environment of this process less
// the display variables (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) plus
// extra_environment ("NAME=value" each, a display named again, say), and
// waits for it. work_folder receives the output files.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& work_folder,
                         const std::vector<std::string>& extra_environment = {});

// A display name (":97" or the next free number) that no X server on this
// machine answers: no socket, no lock file, no abstract socket by its name.
std::string UnservedDisplay();

}  // namespace tef::testing

#endif  // TEF_TESTS_UNATTENDED_PACKAGE_PROCESS_H_
