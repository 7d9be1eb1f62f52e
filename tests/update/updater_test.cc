// The Updater's steps as a run without windows takes them: what the view
// hears and when, what is shown, and what is left behind.
#include "update/updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "messages/errors.h"
#include "platform/cp1251.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/raises.h"
#include "update/update_view.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

// Records the apply calls, with the number of messages shown by then.
class ApplyLog : public UpdateView {
 public:
  explicit ApplyLog(const RecordingPresenter& presenter) : presenter_(presenter) {}
  void ApplyStarted(const std::string& version) override {
    calls.push_back("started " + version + " after " + Shown());
  }
  void ApplyEnded(bool completed) override {
    calls.push_back(std::string(completed ? "completed" : "stopped") + " after " + Shown());
  }
  std::vector<std::string> calls;

 private:
  std::string Shown() const { return std::to_string(presenter_.shown().size()); }
  const RecordingPresenter& presenter_;
};

class UpdaterTest : public InstallationFixture {};

TEST_F(UpdaterTest, RunsTheStepsAndEndsTheViewBeforeTheLastMessage) {
  MakeInstallation("5-2.9.1", 1);
  ApplyLog view(presenter_);
  {
    Updater updater(BuildPackage());
    ASSERT_TRUE(updater.Unpack(view));
    EXPECT_TRUE(ScratchExists());
    EXPECT_FALSE(updater.CheckFolder("C:\\nowhere"));
    EXPECT_EQ(Messages(), std::vector<std::string>{Composed(kMsgNoInstallation)});
    ASSERT_TRUE(updater.CheckFolder("C:\\inst"));
    updater.Apply(view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"started 5-2.9.1 after 1",
                                                    "completed after 1"}));
    EXPECT_EQ(Messages().back(), Composed(1000 + kMsgUpdated));
  }
  EXPECT_FALSE(ScratchExists());  // the Updater's end removes it
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.1", 1));
}

// The record's selector byte chooses the program's file set: 0 the first,
// any other the second, 255 as well (the byte has no sign).
TEST_F(UpdaterTest, TheSelectorByteChoosesTheFileSet) {
  const std::string package = BuildPackage();
  const struct {
    const char* edition;
    int selector;
  } cases[] = {{"5-2.9.0", 0}, {"5-2.9.1", 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    fs::remove_all(dir_.host("c/inst"));
    MakeInstallation(c.edition, c.selector);
    NullUpdateView view;
    {
      Updater updater(package);
      ASSERT_TRUE(updater.Unpack(view));
      ASSERT_TRUE(updater.CheckFolder("C:\\inst\\"));
      EXPECT_EQ(updater.folders().selector, c.selector);
      updater.Apply(view);
    }
    EXPECT_EQ(Messages().back(), Composed(1000 + kMsgUpdated));
    EXPECT_EQ(Installation(), ExpectedInstallation(c.edition, c.selector));
    EXPECT_FALSE(ScratchExists());
  }
}

TEST_F(UpdaterTest, AnInstallationAcceptedByOneRunIsRefusedToAnotherUntilItEnds) {
  MakeInstallation("5-2.9.0", 0);
  auto first = std::make_unique<Updater>(BuildPackage());
  ASSERT_TRUE(first->CheckFolder("C:\\inst"));
  Updater second(BuildPackage());
  // Through another text of the same folder as well.
  for (const char* typed : {"C:\\inst", "c:\\INST\\"}) {
    EXPECT_FALSE(second.CheckFolder(typed)) << typed;
    EXPECT_TRUE(second.folder_busy()) << typed;
  }
  ASSERT_EQ(presenter_.shown().size(), 2u);
  EXPECT_NE(Cp1251ToUtf8(presenter_.shown()[0].text).find("уже выполняется другой копией"),
            std::string::npos);
  first.reset();
  EXPECT_TRUE(second.CheckFolder("C:\\inst"));
  EXPECT_FALSE(second.folder_busy());
}

TEST_F(UpdaterTest, AnUpdateThatStopsEndsTheViewAndRaises) {
  MakeInstallation("5-2.9.0", 0);
  // A folder at the staging name of the last reference copy stops the
  // update after its files are written.
  fs::create_directories(dir_.host("c/inst/Ukr/Etalon/\xC3\x97" "fg.tef"));
  ApplyLog view(presenter_);
  Updater updater(BuildPackage());
  ASSERT_TRUE(updater.Unpack(view));
  ASSERT_TRUE(updater.CheckFolder("C:\\inst"));
  EXPECT_RAISES(updater.Apply(view), ZError, kAnyNumber);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"started 5-2.9.0 after 0", "stopped after 0"}));
  updater.Finish();
  EXPECT_FALSE(ScratchExists());
}

}  // namespace
}  // namespace tef::testing
