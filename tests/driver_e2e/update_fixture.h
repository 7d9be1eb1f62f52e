// The end-to-end tests' machine (InstallationFixture) and the run of the
// program's real windows over it under a screen script.
#ifndef TEF_TESTS_DRIVER_E2E_UPDATE_FIXTURE_H_
#define TEF_TESTS_DRIVER_E2E_UPDATE_FIXTURE_H_

#include <string>
#include <vector>

#include "tests/support/installation_fixture.h"
#include "tools/walkthrough/screen_script.h"

namespace tef::testing {

class UpdateFixture : public InstallationFixture {
 protected:
  // Shows the licence dialog over package and runs the event loop with the
  // script until the dialog closes; the dialog is destroyed afterwards.
  // Error reports are answered by the script when it names "ErrorReport".
  void RunFlow(walk::ScreenScript& script, const std::string& package);
  // A script step that records the error report's text and closes it.
  walk::ScreenScript::Action RecordErrorReport();
  // Types folder into EdP and presses the button.
  static walk::ScreenScript::Action TypeAndClick(const std::string& folder, const char* button);

  std::vector<std::string> error_reports_;  // UTF-8
  int main_windows_shown_ = 0;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_DRIVER_E2E_UPDATE_FIXTURE_H_
