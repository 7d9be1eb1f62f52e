// Runs an update package as its own process, the way an administrator's
// shell would: no display in its environment, its output kept apart.
#ifndef TEF_TESTS_UNATTENDED_PACKAGE_PROCESS_H_
#define TEF_TESTS_UNATTENDED_PACKAGE_PROCESS_H_

#include <string>
#include <vector>

namespace tef::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs program with arguments, with the environment of this process less
// the display variables (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM), and
// waits for it. work_folder receives the output files.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& work_folder);

}  // namespace tef::testing

#endif  // TEF_TESTS_UNATTENDED_PACKAGE_PROCESS_H_
