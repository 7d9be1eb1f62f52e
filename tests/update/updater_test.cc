// The Updater's steps as a run without windows takes them: what the view
// hears and when, what is shown, and what is left behind.
#include "update/updater.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "messages/errors.h"
#include "platform/cp1251.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/raises.h"
#include "update/scratch.h"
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

// Bytes changed on the scratch drive between the decoding and the update's
// reading back, by anything that can write there, stop the update before
// the record is marked: the installation stays as it was.
TEST_F(UpdaterTest, AnArchiveChangedOnTheScratchDriveIsNotInstalled) {
  const std::string package = BuildPackage();
  const std::string archive = dir_.host("c/") + kScratchName + "/" + kArchiveName;
  const auto change_byte = [](const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR);
    char byte = 0;
    const off_t middle = lseek(fd, 0, SEEK_END) / 2;
    const bool changed = pread(fd, &byte, 1, middle) == 1 &&
                         (byte = static_cast<char>(byte ^ 0x01), pwrite(fd, &byte, 1, middle) == 1);
    return close(fd) == 0 && changed;
  };
  const struct {
    const char* name;
    bool needs_root;
    std::function<bool()> change;
  } cases[] = {
      {"a byte changed through a second descriptor", false, [&] { return change_byte(archive); }},
      {"cut short by a byte", false,
       [&] { return truncate(archive.c_str(), fs::file_size(archive) - 1) == 0; }},
      {"grown by a byte", false,
       [&] {
         std::ofstream(archive, std::ios::app) << 'x';
         return true;
       }},
      // Another name of the scratch folder, in a mount namespace of its own.
      {"a byte changed through a writable bind mount", true,
       [&] {
         const std::string other = dir_.host("bound");
         fs::create_directories(other);
         const pid_t pid = fork();
         if (pid == 0) {
           const bool done =
               unshare(CLONE_NEWNS) == 0 &&
               mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount(fs::path(archive).parent_path().c_str(), other.c_str(), nullptr, MS_BIND,
                     nullptr) == 0 &&
               change_byte(other + "/" + kArchiveName);
           _exit(done ? 0 : 1);
         }
         int status = 0;
         return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && geteuid() != 0) {
      std::cout << "[  SKIPPED ] " << c.name << ": a mount namespace needs root\n";
      continue;
    }
    fs::remove_all(dir_.host("c/inst"));
    MakeInstallation("5-2.9.0", 0);
    const Tree before = Installation();
    ApplyLog view(presenter_);
    Updater updater(package);
    ASSERT_TRUE(updater.Unpack(view));
    ASSERT_TRUE(updater.CheckFolder("C:\\inst"));
    ASSERT_TRUE(c.change());
    std::optional<ZError> raised;
    EXPECT_TRUE(Raises<ZError>([&] { updater.Apply(view); }, kAnyNumber, std::nullopt, &raised));
    ASSERT_TRUE(raised.has_value());
    const std::string text = Cp1251ToUtf8(raised->Text());
    EXPECT_NE(text.find("Архив обновления C:\\~tefpack.tmp\\upg_291 изменён после распаковки"),
              std::string::npos)
        << text;
    EXPECT_EQ(view.calls.back(), "stopped after 0");
    EXPECT_FALSE(updater.updated());
    EXPECT_EQ(Installation(), before);
  }
}

}  // namespace
}  // namespace tef::testing
