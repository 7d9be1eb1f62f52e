// The whole program, window by window, over packages built by tefpack.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QLineEdit>
#include <filesystem>

#include "driver/application.h"
#include "driver/licence_dialog.h"
#include "platform/cp1251.h"
#include "tests/driver_e2e/update_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/trusted_keys.h"
#include "update/run_log.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;
using walk::Click;

// Adds nothing to UpdateFixture. Each test gets a fresh fixture, so error_reports_,
// main_windows_shown_ and the presenter's list start empty.
class UpdateFlowTest : public UpdateFixture {};

// The only answer queued is the refusal. The assertions check that the run ended before any main
// window, scratch or change to the tree.
TEST_F(UpdateFlowTest, RefusingTheLicenceTouchesNoDisk) {
  MakeInstallation("5-2.9.0", 0);
  const std::string package = BuildPackage();
  ModalAnswers script;
  script.Next("LcDg", [](QWidget& w) { Click(w, "KNo"); });
  RunFlow(script, package);
  EXPECT_EQ(main_windows_shown_, 0);
  EXPECT_FALSE(ScratchExists());
  EXPECT_EQ(Installation(), initial_);
  EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(UpdateFlowTest, WrongChecksumEndsWith605AndNoMainWindow) {
  MakeInstallation("5-2.9.0", 0);
  BuildPackage();
  std::string bytes = dir_.ReadFile("package");
  // Flipping the low bit of the last byte keeps the package's length and changes its content.
  bytes.back() ^= 1;
  dir_.WriteFile("package", bytes);
  ModalAnswers script;
  script.Next("LcDg", [](QWidget& w) { Click(w, "KYes"); });
  // The edited file is passed by its host path, because the string BuildPackage returned is not
  // kept here.
  RunFlow(script, dir_.host("package"));
  // The message is exactly the composed 605 text and nothing else, and no main window was counted.
  EXPECT_EQ(Messages(), std::vector<std::string>{Composed(605)});
  EXPECT_EQ(main_windows_shown_, 0);
  EXPECT_FALSE(ScratchExists());
  EXPECT_EQ(Installation(), initial_);
}

// On a machine that trusts a key, a package another key signed ends with
// the refusal in a message window, having touched nothing; one the trusted
// key signed updates exactly as any package does.
TEST_F(UpdateFlowTest, TrustedKeysDecideWhetherThePackageRuns) {
  MakeInstallation("5-2.9.0", 0);
  MakeKeyPair(dir_, "vendor");
  // Only the other key's name is kept, because the refusal text quotes it.
  const std::string other = MakeKeyPair(dir_, "other");
  // Only vendor.pub is added to the trusted folder, so a package signed with other.key is not
  // trusted.
  const ScopedTrustedKeys trust(dir_.host("trusted"));
  trust.Add(dir_.host("vendor.pub"));

  BuildPackage("", dir_.host("other.key"));
  ModalAnswers refused;
  refused.Next("LcDg", [](QWidget& w) { Click(w, "KYes"); });
  RunFlow(refused, dir_.host("package"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(presenter_.shown().at(0).kind, MessageKind::kError);
  // The text is compared as composed. '#' is the line break in the windows' markup, and the folder
  // is the one the guard set up.
  EXPECT_EQ(Messages()[0], " Пакет обновления подписан ключом " + other +
                               ", которому на этом компьютере не доверяют (доверенные ключи - в "
                               "папке " + trust.folder() +
                               ").#Запускать этот пакет нельзя: обновление не выполнено.");
  EXPECT_EQ(main_windows_shown_, 0);
  EXPECT_FALSE(ScratchExists());
  EXPECT_EQ(Installation(), initial_);

  // The same trusted-key setup, with a package now signed by vendor.key. Messages() still holds
  // the refusal, so only its last entry is checked.
  const std::string package = BuildPackage("", dir_.host("vendor.key"));
  ModalAnswers admitted;
  AcceptAndUpdate(admitted, "C:\\inst");
  RunFlow(admitted, package);
  EXPECT_EQ(Messages().back(), Composed(1600));
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
  EXPECT_FALSE(ScratchExists());
}

TEST_F(UpdateFlowTest, ProgramRunDeletesZzzzzAtExitAndEndsWithZero) {
  MakeInstallation("5-2.9.0", 0);
  const std::string package = BuildPackage();
  dir_.WriteFile("c/zz.zzz", "scratch of the product");
  ModalAnswers script;
  script.Next("LcDg", [](QWidget& w) { Click(w, "KNo"); });
  // RunUpdateProgram runs the program's whole entry rather than RunFlow. Its exit code is 0 even
  // though the licence was refused.
  EXPECT_EQ(RunUpdateProgram(package), 0);
  // The queued refusal must have been used up, so the run did reach the licence dialog before
  // exiting.
  EXPECT_TRUE(script.Finished());
  EXPECT_FALSE(fs::exists(dir_.host("c/zz.zzz")));
  // Its absence is no error either.
  ModalAnswers again;
  again.Next("LcDg", [](QWidget& w) { Click(w, "KNo"); });
  // This run starts with no c/zz.zzz, and it must still exit with 0.
  EXPECT_EQ(RunUpdateProgram(package), 0);
}

// One machine to update, an edition and a selector, and the folder as the user types it into EdP.
struct WholeUpdateCase {
  const char* edition;
  int selector;
  const char* typed;  // "%" stands for the installation's host path
};

// Runs once for each case listed at INSTANTIATE_TEST_SUITE_P below.
class WholeUpdateTest : public UpdateFixture,
                        public ::testing::WithParamInterface<WholeUpdateCase> {};

TEST_P(WholeUpdateTest, GivesExactlyTheExpectedInstallation) {
  const WholeUpdateCase& c = GetParam();
  MakeInstallation(c.edition, c.selector);
  std::string typed = c.typed;
  // "%" becomes the host path of c/inst, so the folder is typed in the host's own form.
  if (typed == "%") typed = dir_.host("c/inst");
  const std::string package = BuildPackage();
  ModalAnswers script;
  // The fUpg answer first checks that EdP opens empty, then types and presses uYes. The lambda
  // captures typed by reference, which is fine because RunFlow returns before typed goes out of
  // scope.
  script.Next("LcDg", [](QWidget& w) { Click(w, "KYes"); }).Next("fUpg", [&](QWidget& w) {
    EXPECT_TRUE(w.findChild<QLineEdit*>("EdP")->text().isEmpty());
    TypeAndClick(typed, "uYes")(w);
  });
  RunFlow(script, package);
  // The only message is 1600, the catalogue text "Обновление успешно выполнено". It is shown with
  // the warning kind, as the next line checks.
  EXPECT_EQ(Messages(), std::vector<std::string>{Composed(1600)}) << "typed " << typed;
  EXPECT_EQ(presenter_.shown().at(0).kind, MessageKind::kWarning);
  EXPECT_EQ(Installation(), ExpectedInstallation(c.edition, c.selector)) << "typed " << typed;
  EXPECT_FALSE(ScratchExists());
}

// The cases vary the edition, the selector (0, 255, 1), a trailing backslash, the letter case and
// the host form of the path. Each must give exactly the expected tree for its edition.
INSTANTIATE_TEST_SUITE_P(Editions, WholeUpdateTest,
                         ::testing::Values(WholeUpdateCase{"5-2.9.0", 0, "C:\\inst"},
                                           WholeUpdateCase{"5-2.9.1", 255, "C:\\inst\\"},
                                           WholeUpdateCase{"5-2.9.1", 1, "c:\\INST"},
                                           WholeUpdateCase{"5-2.9.0", 0, "%"}));

TEST_F(UpdateFlowTest, SecondRunOnTheUpdatedFolderFailsWith600AndStaysOpen) {
  MakeInstallation("5-2.9.0", 0);
  const std::string package = BuildPackage();
  for (int run = 0; run < 2; ++run) {
    ModalAnswers script;
    // AcceptAndUpdate queues the licence answer and one fUpg answer. On the second run, a further
    // fUpg answer is needed for the main window that stays open after the failure.
    AcceptAndUpdate(script, "C:\\inst");
    if (run == 1) {
      script.Next("fUpg", [](QWidget& w) {
        EXPECT_EQ(w.findChild<QLineEdit*>("EdP")->text(), QStringLiteral("C:\\inst"));
        Click(w, "uNo");
      });
    }
    RunFlow(script, package);
    EXPECT_FALSE(ScratchExists());
  }
  // Messages collect across both runs: 1600 from the first and 600 from the second.
  EXPECT_EQ(Messages(), (std::vector<std::string>{Composed(1600), Composed(600)}));
  // The refused second run left the first run's result unchanged.
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
}

TEST_F(UpdateFlowTest, FolderDialogCancelledEmptiesTheEditBoxAndChosenFolderFillsIt) {
  MakeInstallation("5-2.9.0", 0);
  const std::string package = BuildPackage();
  QString after_cancel = "unset";
  QString after_choice;
  ModalAnswers script;
  // The script types a folder and presses bSel, then cancels SelPath with KNo. It reads EdP and
  // presses bSel again, double-clicks "inst" in DLB, confirms with KYes, and finally reads EdP and
  // leaves with uNo.
  script.Next("LcDg", [](QWidget& w) { Click(w, "KYes"); })
      .Next("fUpg", TypeAndClick("C:\\somewhere", "bSel"))
      .Next("SelPath", [](QWidget& w) { Click(w, "KNo"); })
      .Next("fUpg",
            [&](QWidget& w) {
              after_cancel = w.findChild<QLineEdit*>("EdP")->text();
              Click(w, "bSel");
            })
      .Next("SelPath", [](QWidget& w) { walk::DoubleClickItem(w, "DLB", "inst"); })
      .Next("SelPath", [](QWidget& w) { Click(w, "KYes"); })
      .Next("fUpg", [&](QWidget& w) {
        after_choice = w.findChild<QLineEdit*>("EdP")->text();
        Click(w, "uNo");
      });
  RunFlow(script, package);
  // Cancelling empties the box instead of keeping "C:\somewhere".
  EXPECT_EQ(after_cancel, QString());
  // The chosen folder comes back with a trailing backslash.
  EXPECT_EQ(after_choice, QStringLiteral("C:\\inst\\"));
  EXPECT_FALSE(ScratchExists());
  // Leaving with uNo shows no message at all.
  EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(UpdateFlowTest, AStopAtTheLastReferenceCopyComesBefore1600AndTheRunAfterItCompletes) {
  MakeInstallation("5-2.9.1", 0);
  // A folder at the staging name of the last reference copy: the one
  // obstacle no check before the record is marked looks for.
  const std::string obstacle = dir_.host("c/inst/Ukr/Etalon/\xC3\x97" "fg.tef");
  // A directory at that path makes the write of the last reference copy fail.
  fs::create_directories(obstacle);
  const std::string package = BuildPackage();
  ModalAnswers script;
  // AnswerAStoppedUpdate queues the licence, the folder, the recorded error report and the closing
  // uNo.
  AnswerAStoppedUpdate(script, "C:\\inst");
  RunFlow(script, package);
  // The stop reaches the user only through the error report window, never through the message
  // presenter.
  EXPECT_TRUE(presenter_.shown().empty());
  ASSERT_EQ(error_reports_.size(), 1u);
  EXPECT_NE(error_reports_[0].find("Etalon"), std::string::npos) << error_reports_[0];
  // The report is the error's own text: the file, then the system's reason
  // on the next line.
  EXPECT_EQ(error_reports_[0].rfind("C:\\inst\\", 0), 0u) << error_reports_[0];
  EXPECT_NE(error_reports_[0].find("\n("), std::string::npos) << error_reports_[0];
  // Every product file is new; the record still shows the update under way.
  Tree expected = ExpectedInstallation("5-2.9.1", 0);
  const std::string last_copy = "Ukr/Etalon/cfg.tef";
  if (initial_.count(last_copy) != 0) {
    expected[last_copy] = initial_.at(last_copy);
  } else {
    expected.erase(last_copy);
  }
  std::string marked = CfgFile("5-2.9.1", 0);
  Put32(&marked, 0, 0x189);
  expected["Cfg/cfg.tef"] = marked;
  EXPECT_EQ(Installation(), expected);
  EXPECT_FALSE(ScratchExists());

  // Once the obstacle is gone, the same package completes the update. The stopped run added no
  // message, so 1600 is the only entry.
  fs::remove(obstacle);
  ModalAnswers again;
  AcceptAndUpdate(again, "C:\\inst");
  RunFlow(again, package);
  EXPECT_EQ(Messages(), std::vector<std::string>{Composed(1600)});
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.1", 0));
}

// The windows write the same log as a run without them: the steps, the
// error report of a stop and where it stopped, then the message of the run
// that completes the update.
TEST_F(UpdateFlowTest, TheLogOfAWindowedRunRecordsItsStepsItsStopAndItsEnd) {
  MakeInstallation("5-2.9.1", 0);
  // A folder at the staging name of the last reference copy: the one
  // obstacle no check before the record is marked looks for.
  const std::string obstacle = dir_.host("c/inst/Ukr/Etalon/\xC3\x97" "fg.tef");
  fs::create_directories(obstacle);
  const std::string package = BuildPackage();
  const std::string log_file = dir_.host("run.log");
  {
    // Each run opens its own RunLog on the same file inside a block, so the log is destroyed
    // before the next run. The check below finds both runs' lines in one file.
    RunLog log(log_file, package, /*windows=*/true);
    ModalAnswers script;
    AnswerAStoppedUpdate(script, "C:\\inst");
    // The program exits with 0 even though the update stopped.
    EXPECT_EQ(RunUpdateProgram(package, {}, &log), 0);
    EXPECT_TRUE(script.Finished());
  }
  fs::remove(obstacle);
  {
    RunLog log(log_file, package, /*windows=*/true);
    ModalAnswers script;
    AcceptAndUpdate(script, "C:\\inst")
        .Next("DMessages", [](QWidget& w) { w.close(); });
    EXPECT_EQ(RunUpdateProgram(package, {}, &log), 0);
    EXPECT_TRUE(script.Finished());
  }
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.1", 0));
  // ExpectInOrder checks that the pieces appear in this order. The first run logs its start,
  // checks, a written file, the error, the step it stopped at and its outcome. The second run logs
  // its start, the record update, the success message and its outcome.
  ExpectInOrder(dir_.ReadFile("run.log"), {
      "  запуск: пакет " + package + ", с окнами\n",
      "  пакет проверен: ",
      "  распаковано: ",
      "  папка установки проверена: C:\\inst\\, редакция 5-2.9.1",
      "  записан файл: набор 1, C:\\inst\\EXE\\tef.exe, 25000 байт\n",
      "  ошибка: C:\\inst\\Ukr\\Etalon\\cfg.tef (",
      "  остановлено на шаге: запись эталонных копий записи конфигурации\n",
      "повторный запуск обновления завершит его\n",
      "  итог: обновление не выполнено; всего ",
      "  запуск: пакет " + package + ", с окнами\n",
      "  запись конфигурации обновлена до редакции 5-2.9.2: C:\\inst\\Cfg\\Cfg.tef\n",
      "  сообщение: Обновление успешно выполнено\n",
      "  итог: обновление выполнено; всего ",
  });
}

TEST_F(UpdateFlowTest, HostileArchiveNameIsRefusedBeforeAnythingIsWritten) {
  MakeInstallation("5-2.9.0", 0);
  // The second entry's folder is "..", which would put escaped.txt in c, one level above the
  // installation folder.
  const std::string package =
      CraftedPackage({{1, "EXE", "tef.exe", "new program"}, {3, "..", "escaped.txt", "outside"}});
  ModalAnswers script;
  AnswerAStoppedUpdate(script, "C:\\inst");
  RunFlow(script, package);
  ASSERT_EQ(error_reports_.size(), 1u);
  EXPECT_NE(error_reports_[0].find("недопустимое имя"), std::string::npos) << error_reports_[0];
  // Even tef.exe from the first entry was not written: the tree is unchanged, so the name is
  // refused before any write.
  EXPECT_EQ(Installation(), initial_);
  EXPECT_FALSE(fs::exists(dir_.host("c/escaped.txt")));
  EXPECT_FALSE(ScratchExists());
}

// A file size limit stands for a full disk: every write past it fails.
class FileSizeLimit {
 public:
  // Lowers only the soft limit and keeps the hard limit, so the destructor can raise the soft
  // limit back to the saved value.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limits, which also happens on limit.reset() in the test below.
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_;
};

TEST_F(UpdateFlowTest, UpdateInterruptedByAFullDiskLeavesFilesWholeAndCompletesWhenRunAgain) {
  MakeInstallation("5-2.9.0", 0);
  const std::string package = BuildPackage();
  const Tree expected = ExpectedInstallation("5-2.9.0", 0);
  // The limit is held in an optional so it starts inside the fUpg answer, after decoding, and ends
  // inside the ErrorReport answer.
  std::optional<FileSizeLimit> limit;
  Tree interrupted;
  ModalAnswers script;
  script.Next("LcDg", [](QWidget& w) { Click(w, "KYes"); })
      .Next("fUpg",
            [&](QWidget& w) {
              // The archive is decoded by now; only the update meets the limit
              // (the 30000-byte library file is past it).
              limit.emplace(20000);
              TypeAndClick("C:\\inst", "uYes")(w);
            })
      .Next("ErrorReport",
            [&](QWidget& w) {
              // The limit is lifted before the tree is read and the report closed, so the second
              // fUpg answer's run can write in full.
              limit.reset();
              // The tree is read while the report is open, so it shows the state the stop left.
              interrupted = Installation();
              RecordErrorReport()(w);
            })
      .Next("fUpg", TypeAndClick("C:\\inst", "uYes"));
  RunFlow(script, package);

  ASSERT_EQ(error_reports_.size(), 1u);
  // Every file except the record must be wholly old or wholly new: none may be left part-written.
  for (const auto& [path, bytes] : interrupted) {
    if (path == "Cfg/cfg.tef") continue;
    const bool old_whole = initial_.count(path) && initial_.at(path) == bytes;
    const bool new_whole = expected.count(path) && expected.at(path) == bytes;
    EXPECT_TRUE(old_whole || new_whole) << path << " is neither the old nor the new file";
  }
  std::string marked = CfgFile("5-2.9.0", 0);
  Put32(&marked, 0, 0x189);
  EXPECT_EQ(interrupted.at("Cfg/cfg.tef"), marked) << "bit 3 of flag word 0 set meanwhile";
  // The stop reached the user only through the report, so 1600 from the second run is the only
  // message.
  EXPECT_EQ(Messages(), std::vector<std::string>{Composed(1600)});
  EXPECT_EQ(Installation(), expected);
  EXPECT_FALSE(ScratchExists());
}

}  // namespace
}  // namespace tef::testing
