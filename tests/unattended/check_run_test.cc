// --check: the steps of the update up to its first write, run as an
// administrator runs the package. It answers with the code the update
// would end with and leaves every drive as it found it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_lock.h"
#include "platform/installation_lock.h"
#include "tests/support/package_fixture.h"
#include "tests/support/scoped_drives.h"
#include "tests/unattended/package_run_fixture.h"
#include "update/updater.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

constexpr char kAlreadyUpdated[] =
    "Установка в папке C:\\inst уже обновлена до редакции 2.9.2: обновлять нечего.\n";

class CheckRunTest : public PackageRunFixture {};

TEST_F(CheckRunTest, AnswersWithTheUpdatesCodeAndWritesNothing) {
  platform::FolderLock running;
  std::optional<ScopedDrives> drives;
  platform::InstallationLock held_installation;
  const struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> arguments;
    int exit_code;
    std::string said;  // a part of standard error
    bool trusting = false;
  } cases[] = {
      {"an installation to update", [] {}, Check("C:\\inst"), 0,
       "Проверка пройдена: обновление можно выполнить."},
      {"found by the search", [] {}, {"--check", "--search"}, 0, "Установка: папка C:\\inst, "},
      {"a leftover scratch folder is left as it is",
       [this] {
         ASSERT_TRUE(platform::CreatePrivateFolder("C:\\~tefpack.tmp"));
         dir_.WriteFile("c/~tefpack.tmp/pack", "left over");
       },
       Check("C:\\inst"), 0, "Проверка пройдена"},
      {"no installation in the folder", [] {}, Check("C:\\tmp"), 3,
       "В выбранной папке отсутствует программный комплекс"},
      {"a folder that does not exist", [] {}, Check("C:\\nowhere"), 3,
       "Папка C:\\nowhere не существует."},
      {"checksum mismatch", [this] { DamagePayload(false); }, Check("C:\\inst"), 4,
       Composed(605).substr(0, 40)},
      {"no fixed disk to unpack on",
       [this, &drives] { drives.emplace("C=removable:" + dir_.host("c")); }, Check("C:\\inst"), 5,
       "Нехватает места на диске"},
      {"the search finds nothing",
       [this] { fs::remove_all(dir_.host("c/inst")); },
       {"--check", "--search"},
       6,
       Composed(607).substr(0, 40)},
      {"a running copy's scratch folder",
       [&running] {
         ASSERT_TRUE(platform::CreatePrivateFolder("C:\\~tefpack.tmp"));
         ASSERT_EQ(platform::FolderLock::Take("C:\\~tefpack.tmp", &running),
                   platform::FolderLock::Result::kLocked);
       },
       Check("C:\\inst"), 7, "другой копией программы"},
      {"the installation being updated",
       [this, &held_installation] {
         const int folder = ::open(dir_.host("c/inst").c_str(), O_RDONLY | O_DIRECTORY);
         std::string place;
         ASSERT_EQ(platform::InstallationLock::Take(folder, platform::kRootLockFolder,
                                                    &held_installation, &place),
                   platform::InstallationLock::Result::kLocked);
         ::close(folder);
       },
       Check("C:\\inst"), 7, "Обновление этой установки уже выполняется"},
      {"the scratch folder's name taken by a link",
       [this] { fs::create_directory_symlink(dir_.host("c/tmp"), dir_.host("c/~tefpack.tmp")); },
       Check("C:\\inst"), 8, "принадлежит другому пользователю"},
      {"trusted keys and an unsigned package", [] {}, Check("C:\\inst"), 9,
       "Запускать этот пакет нельзя", true},
      {"already updated",
       [this] {
         fs::remove_all(dir_.host("c/inst"));
         MakeInstallation("5-2.9.2", 0);
       },
       Check("C:\\inst"), 10, kAlreadyUpdated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.host("c/inst"));
    fs::remove_all(dir_.host("c/~tefpack.tmp"));
    MakeInstallation("5-2.9.0", 0);
    RestorePackage();
    c.prepare();
    const std::map<std::string, std::string> before = DriveC();
    const ProcessResult result =
        Run(c.arguments, c.trusting ? TrustingEnvironment() : std::vector<std::string>());
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_TRUE(Contains(result.err, c.said)) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(DriveC(), before);
    drives.reset();
    running = platform::FolderLock();
    held_installation.Release();
  }
}

// What the check says it found is what the update then does.
TEST_F(CheckRunTest, SaysWhatTheUpdateWouldDo) {
  MakeInstallation("5-2.9.1", 1);
  const ProcessResult result = Run(Check(dir_.host("c/inst")));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string size = std::to_string(package_bytes_.size());
  ExpectInOrder(result.err,
                {"Пакет tef5_291.exe исправен: " + size +
                     " байт, контрольная сумма верна; "
                     "подпись: не подписан; доверенных ключей нет, подпись не проверяется.\n",
                 "Установка: папка C:\\inst, редакция 5-2.9.1, набор файлов 2.\n",
                 "Для распаковки нужно ", " байт: диск C: (свободно ",
                 "Проверка пройдена: обновление можно выполнить. Ничего не записано.\n"});
  EXPECT_EQ(Run({"--check", "--folder", "C:\\inst", "--quiet"}).err, "");
}

// The payload is only decoded by the update itself: a package whose
// compressed data is damaged under a good checksum passes the check, and
// the update refuses it.
TEST_F(CheckRunTest, DoesNotDecodeThePayload) {
  MakeInstallation("5-2.9.0", 0);
  DamagePayload(true);
  const ProcessResult checked = Run(Check("C:\\inst"));
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  const ProcessResult updated = Run(Update("C:\\inst"));
  EXPECT_EQ(updated.exit_code, 4) << updated.err;
  EXPECT_EQ(Installation(), initial_);
}

// Only the record a finished update leaves is "already updated": a record
// marked as under way by a stopped update still gets updated, and one of
// another edition is no installation.
TEST_F(CheckRunTest, OnlyAFinishedUpdatesRecordIsAlreadyUpdated) {
  const struct {
    const char* edition;
    std::uint32_t flags;  // flag word 0
    int exit_code;
  } cases[] = {
      {"5-2.9.2", 0x181, 10},
      {"5-2.9.2", 0x189, 3},  // marked: no finished update left it
      {"5-2.9.1", 0x189, 0},  // marked by a stopped update
      {"5-2.9.3", 0x181, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.edition) + " flags " + std::to_string(c.flags));
    fs::remove_all(dir_.host("c/inst"));
    MakeInstallation(c.edition, 0);
    std::string cfg = CfgFile(c.edition, 0);
    Put32(&cfg, 0, c.flags);
    dir_.WriteFile("c/inst/Cfg/cfg.tef", cfg);
    const ProcessResult result = Run(Check("C:\\inst"));
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_EQ(Contains(result.err, kAlreadyUpdated), c.exit_code == 10) << result.err;
  }
}

// An update stopped with its record marked: checked, it is still to
// update; run again, it completes; after that both runs say there is
// nothing to do, and change nothing.
TEST_F(CheckRunTest, AStoppedUpdateIsCompletedThenAlreadyUpdated) {
  MakeInstallation("5-2.9.0", 0);
  // A folder at the staging name of the last reference copy stops the
  // update after the record is marked.
  const std::string obstacle = dir_.host(
      "c/inst/Ukr/Etalon/\xC3\x97"
      "fg.tef");
  fs::create_directories(obstacle);
  ASSERT_EQ(Run(Update("C:\\inst")).exit_code, 8);
  fs::remove(obstacle);

  EXPECT_EQ(Run(Check("C:\\inst")).exit_code, 0);
  const ProcessResult completed = Run(Update("C:\\inst"));
  ASSERT_EQ(completed.exit_code, 0) << completed.err;
  const Tree updated = ExpectedInstallation("5-2.9.0", 0);
  EXPECT_EQ(Installation(), updated);

  std::vector<std::string> logged = Update("C:\\inst");
  logged.insert(logged.end(), {"--log", dir_.host("run.log")});
  for (const std::vector<std::string>& arguments : {logged, Check("C:\\inst")}) {
    SCOPED_TRACE(arguments.front());
    const ProcessResult again = Run(arguments);
    EXPECT_EQ(again.exit_code, 10);
    EXPECT_EQ(again.err, kAlreadyUpdated);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(Installation(), updated);
    EXPECT_FALSE(ScratchExists());
  }
  ExpectInOrder(dir_.ReadFile("run.log"),
                {std::string("  ") + kAlreadyUpdated,
                 "  итог: установка уже обновлена, обновлять нечего (код 10); всего "});
}

// The windows keep message 600 for an installation already updated; the
// command line says it in a line of its own instead.
TEST_F(CheckRunTest, TheWindowsShowMessage600ForAnInstallationAlreadyUpdated) {
  MakeInstallation("5-2.9.2", 0);
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "windows" : "command line");
    const std::size_t messages = Messages().size();
    Updater updater(package_);
    updater.SetAlreadyUpdatedShown(shown);
    EXPECT_FALSE(updater.CheckFolder("C:\\inst"));
    EXPECT_TRUE(updater.already_updated());
    EXPECT_FALSE(updater.folder_busy());
    EXPECT_EQ(updater.version(), "5-2.9.2");
    const std::vector<std::string> after = Messages();
    ASSERT_EQ(after.size(), messages + (shown ? 1 : 0));
    if (shown) {
      EXPECT_EQ(after.back(), Composed(kMsgNoInstallation));
    }
  }
}

// A fleet run again with --search: the installation updated before is
// found and reported as such (10), not as none found (6), whether the
// search finds it alone or --folder names it beside one still to update.
TEST_F(CheckRunTest, ASearchFindsAnInstallationUpdatedBefore) {
  MakeInstallation("5-2.9.0", 0);
  ASSERT_EQ(Run(Update("C:\\inst")).exit_code, 0);
  const std::string already = "Установка в папке C:\\inst уже обновлена до редакции 2.9.2";
  for (const char* run : {"--unattended", "--check"}) {
    SCOPED_TRACE(run);
    const ProcessResult alone = Run({run, "--accept-licence", "--search"});
    EXPECT_EQ(alone.exit_code, 10) << alone.err;
    EXPECT_TRUE(Contains(alone.err, already)) << alone.err;
  }
  fs::copy(dir_.host("c/inst"), dir_.host("c/second"), fs::copy_options::recursive);
  dir_.WriteFile("c/second/Cfg/cfg.tef", CfgFile("5-2.9.1", 0));
  const ProcessResult named = Run({"--check", "--search", "--folder", "c:\\INST"});
  EXPECT_EQ(named.exit_code, 10) << named.err;
  EXPECT_EQ(Run({"--check", "--search", "--folder", "C:\\second"}).exit_code, 0);
  // Found beside one to update, and not named: the one to update is the
  // search's answer.
  EXPECT_EQ(Run({"--check", "--search"}).exit_code, 0);
}

}  // namespace
}  // namespace tef::testing
