// The test kit's answering of windows: a window nobody answers ends the test
// with a failure instead of hanging it.
#include "tests/support/modal_answers.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>

namespace tef::testing {
namespace {

void ShowAWindowTheAnswersDoNotExpect() {
  ModalAnswers answers;
  answers.SetDeadline(200);
  answers.Next("SomeOtherWindow", [](QWidget& window) { window.close(); });
  QDialog lonely;
  lonely.setObjectName("Lonely");
  lonely.exec();  // returns once the deadline closes it
}

TEST(ModalAnswersTest, AWindowLeftWithoutAnAnswerFailsTheTestAndIsClosed) {
  EXPECT_NONFATAL_FAILURE(ShowAWindowTheAnswersDoNotExpect(), "Lonely was left 200 ms");
}

}  // namespace
}  // namespace tef::testing
