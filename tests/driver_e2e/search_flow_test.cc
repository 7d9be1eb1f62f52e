// The automatic search from the main window's bAuto, through to the update
// or the end of the program.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "tests/driver_e2e/update_fixture.h"
#include "tests/support/search_installations.h"

namespace tef::testing {
namespace {

using walk::Click;

// The flows run the whole program through UpdateFixture::RunFlow, answering each window from the
// script in turn.
class SearchFlowTest : public UpdateFixture {};

// The main window appears twice. After bAuto it comes back with EdP holding the folder found, and
// uYes then updates that folder, ending with message 1600.
TEST_F(SearchFlowTest, FoundFolderLandsInTheEditBoxAndIsUpdated) {
  MakeInstallation("5-2.9.1", 0);
  const std::string package = BuildPackage();
  QString found;
  ModalAnswers script;
  script.Next("LcDg", [](QWidget& w) { Click(w, "KYes"); })
      .Next("fUpg", [](QWidget& w) { Click(w, "bAuto"); })
      .Next("fUpg", [&](QWidget& w) {
        found = w.findChild<QLineEdit*>("EdP")->text();
        Click(w, "uYes");
      });
  RunFlow(script, package);
  EXPECT_EQ(found, QStringLiteral("C:\\inst"));
  EXPECT_EQ(Messages(), std::vector<std::string>{Composed(1600)});
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.1", 0));
  EXPECT_FALSE(ScratchExists());
}

// The 2.9.2 installation is no candidate. After 607 the main window is not shown again, so the
// program ends instead of returning to it.
TEST_F(SearchFlowTest, NothingFoundShows607AndEndsTheProgram) {
  MakeInstallation("5-2.9.2", 0);
  const std::string package = BuildPackage();
  ModalAnswers script;
  script.Next("LcDg", [](QWidget& w) { Click(w, "KYes"); }).Next("fUpg", [](QWidget& w) {
    Click(w, "bAuto");
  });
  RunFlow(script, package);
  EXPECT_EQ(Messages(), std::vector<std::string>{Composed(607)});
  EXPECT_EQ(main_windows_shown_, 1);
  EXPECT_EQ(Installation(), initial_);
  EXPECT_FALSE(ScratchExists());
}

// Cancelling on the first drive ends the program with no message at all, and leaves the
// installation and the scratch folder as they were.
TEST_F(SearchFlowTest, CancelDuringTheFirstDriveEndsTheProgramWithoutAMessage) {
  MakeInstallation("5-2.9.0", 0);
  const std::string package = BuildPackage();
  ProgressSpy spy(/*cancel_first=*/true);
  ModalAnswers script;
  script.Next("LcDg", [](QWidget& w) { Click(w, "KYes"); }).Next("fUpg", [](QWidget& w) {
    Click(w, "bAuto");
  });
  RunFlow(script, package);
  EXPECT_EQ(spy.captions().size(), 1u);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Installation(), initial_);
  EXPECT_FALSE(ScratchExists());
}

}  // namespace
}  // namespace tef::testing
