// The end-to-end tests' machine (InstallationFixture) and the run of the
// program's real windows over it, answered through ModalAnswers.
#ifndef TEF_TESTS_DRIVER_E2E_UPDATE_FIXTURE_H_
#define TEF_TESTS_DRIVER_E2E_UPDATE_FIXTURE_H_

#include <string>
#include <vector>

#include "tests/support/installation_fixture.h"
#include "tests/support/modal_answers.h"

namespace tef::testing {

class UpdateFixture : public InstallationFixture {
 protected:
  // Shows the licence dialog over package and runs the event loop, the
  // windows answered by script, until the dialog closes; the dialog is
  // destroyed afterwards.
  // Error reports are answered by the answers that name "ErrorReport".
  void RunFlow(ModalAnswers& script, const std::string& package);
  // An answer that records the error report's text and closes it.
  ModalAnswers::Action RecordErrorReport();
  // Answers the licence with KYes, then types folder into the main window
  // and presses uYes; returns script for the answers after.
  static ModalAnswers& AcceptAndUpdate(ModalAnswers& script, const std::string& folder);
  // As AcceptAndUpdate, for an update an error stops: its report recorded
  // (RecordErrorReport), then the main window closed with uNo.
  void AnswerAStoppedUpdate(ModalAnswers& script, const std::string& folder);
  // Types folder into EdP and presses the button.
  static ModalAnswers::Action TypeAndClick(const std::string& folder, const char* button);

  std::vector<std::string> error_reports_;  // UTF-8
  int main_windows_shown_ = 0;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_DRIVER_E2E_UPDATE_FIXTURE_H_
