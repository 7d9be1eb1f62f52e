// Power cuts during the update: the child's file system is rolled back to
// what had reached the disk (FaultFileSystem) at every sync, close and
// rename of a whole update and at random writes between, and the state left
// must be one the update can finish. Also a sync or close that fails.
#include <gtest/gtest.h>

#include <random>

#include "platform/file_system.h"
#include "tests/support/fault_file_system.h"
#include "tests/update/fault_fixture.h"

namespace tef::testing {
namespace {

class PowerCutTest : public FaultFixture {
 protected:
  // Runs the update in a child with file_system installed after unpacking,
  // then checks what is left and that running again completes the job.
  void RunAndRecover(const std::string& package, FaultFileSystem& file_system,
                     const std::string& where, bool cut_at_end = false) {
    SCOPED_TRACE(where);
    Fault fault;
    fault.before_apply = [&] { platform::SetFileSystem(&file_system); };
    if (cut_at_end) fault.after_apply = [&] { file_system.CutPower(); };
    file_system.ResetCounts();
    const Outcome cut = RunChild(package, fault);
    ExpectNothingLost(/*after_kill=*/true);
    const Outcome again = RunChild(package);
    EXPECT_TRUE(Installation() == expected_)
        << "differing: " << Differing(Installation(), expected_) << again.Shown();
    ExpectNothingLost();
    if (cut.completed) {
      EXPECT_EQ(again.shown.size(), 1u) << again.Shown();  // 600
    }
    ResetInstallation();
  }
};

// The usual archive, and one that also delivers the configuration folder's
// files and a reference copy: the installation's own record must still go
// only from as found to marked to finished.
class PowerCutArchiveTest : public PowerCutTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::string PrepareArchive() {
    std::vector<ArchiveEntry> entries = UsualEntries();
    if (!GetParam()) return Prepare(entries);
    const std::string tail = " and the delivered tail";
    entries.push_back({3, "Cfg", "cfg.tef", CfgFile("5-2.9.1", 0) + tail});
    entries.push_back({3, "Cfg", "alias.tef",
                       "STD\x01" "C:\\inst\\\r\n" "DOC\x01" "C:\\inst\\Doc\\\r\n"});
    entries.push_back({4, "Etalon", "cfg.tef", "archive's reference copy"});
    const std::string package = Prepare(entries);
    for (const char* record : {"Cfg/cfg.tef", "Rus/Etalon/cfg.tef", "Ukr/Etalon/cfg.tef"}) {
      expected_[record] = UpdatedCfgFile("5-2.9.1", 0) + tail;
    }
    return package;
  }
};

INSTANTIATE_TEST_SUITE_P(Archives, PowerCutArchiveTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "DeliveringTheConfiguration" : "Usual";
                         });

TEST_P(PowerCutArchiveTest, EveryCutLeavesAStateTheNextRunFinishesExactly) {
  const std::string package = PrepareArchive();
  FaultFileSystem file_system;
  {
    Fault fault;
    fault.before_apply = [&] { platform::SetFileSystem(&file_system); };
    ASSERT_TRUE(RunChild(package, fault).completed);
    ResetInstallation();
  }
  const FaultFileSystem::Counts total = file_system.counts();
  file_system.ResetCounts();
  // Every file published costs a sync, a close and a rename; the record's
  // three states and both copies a folder sync each.
  ASSERT_GT(total.points, 20);
  for (int point = 1; point <= total.points; ++point) {
    file_system.CutBeforePoint(point);
    RunAndRecover(package, file_system, "cut before point " + std::to_string(point));
  }
  file_system.CutBeforePoint(0);
  RunAndRecover(package, file_system, "cut when the update has returned", /*cut_at_end=*/true);
  std::mt19937 random(11);
  for (int i = 0; i < 12; ++i) {
    const int write = 1 + static_cast<int>(random() % total.writes);
    file_system.CutBeforeWrite(write);
    RunAndRecover(package, file_system, "cut before write " + std::to_string(write));
  }
}

TEST_F(PowerCutTest, AFailedSyncOrCloseStopsTheUpdateAndPublishesNothingUnsynced) {
  const struct {
    const char* why;
    const char* sync_suffix;   // none: every sync succeeds
    const char* close_suffix;  // none: every close succeeds
    const char* named;  // the file the error names (UTF-8)
  } cases[] = {
      {"sync of the program", "ef.exe", nullptr, "\\EXE\\tef.exe#"},
      {"close of a library file", nullptr, ".lbn", "\\LBN\\a.lbn#"},
      {"sync of a folder of set 4", "/Rus/LBN", nullptr, "\\Rus\\LBN"},
      {"sync of a reference copy", "Etalon/\xC3\x97" "fg.tef", nullptr, "\\Rus\\Etalon\\cfg.tef#"},
      {"close of the finished record", nullptr, "Cfg/\xC3\x97" "fg.tef", "\\Cfg\\Cfg.tef#"},
  };
  const std::string package = Prepare(UsualEntries());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    FaultFileSystem file_system;
    if (c.sync_suffix) file_system.FailSync(c.sync_suffix);
    if (c.close_suffix) file_system.FailClose(c.close_suffix);
    Fault fault;
    fault.before_apply = [&] { platform::SetFileSystem(&file_system); };
    const Outcome stopped = RunChild(package, fault);
    EXPECT_FALSE(stopped.completed);
    ASSERT_EQ(stopped.shown.size(), 1u) << stopped.Shown();
    EXPECT_NE(stopped.shown[0].find("Ошибка ввода-вывода"), std::string::npos) << stopped.Shown();
    EXPECT_NE(stopped.shown[0].find(c.named), std::string::npos) << stopped.Shown();
    ExpectNothingLost();
    const Outcome again = RunChild(package);
    EXPECT_TRUE(again.completed) << again.Shown();
    EXPECT_TRUE(Installation() == expected_) << "differing: " << Differing(Installation(), expected_);
    ResetInstallation();
  }
}

}  // namespace
}  // namespace tef::testing
