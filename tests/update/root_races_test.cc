// Root updates an installation that belongs to another user while that
// user swaps names under it, again and again: a folder of the installation,
// its configuration file, or the scratch folder on a drive root anyone may
// write to, each exchanged with a link of the owner's. Whenever the swaps
// fall, nothing outside the installation changes, nothing the owner could
// not read finds its way into it, a forged archive is never applied, and
// the installation ends updated, or stopped where running the update again
// completes it.
//
// TEF_RACE_RUNS sets the number of runs of each case (to measure how often
// a build lets a swap through).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "tests/update/foreign_installation.h"
#include "update/unpack_package.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kDefaultRuns = 15;
// No more runs are started after this, however many were asked for.
constexpr double kBudgetSeconds = 80;
// The swapping process's bounds, far beyond one update's time.
constexpr int kMaxExchanges = 5000;
constexpr double kMaxSeconds = 3;

struct RaceCase {
  const char* name;
  const char* swapped;  // below the test's folder
  const char* link;     // the owner's link, swapped with it
  const char* target;   // where the link leads
  bool open_root;       // the drive root writable by everyone, not sticky
};

const RaceCase kRaceCases[] = {
    {"InstallationFolder", "c/inst/Rus/LBN", "c/owner/LBN", "c/admin/folder", false},
    {"ConfigurationFile", "c/inst/Cfg/cfg.tef", "c/owner/cfg.tef", "c/admin/secret.tef", false},
    {"ScratchFolder", "c/~tefpack.tmp", "c/~tefpack.lnk", "c/owner/forged", true},
};

void PrintTo(const RaceCase& race, std::ostream* out) { *out << race.name; }

int Runs() {
  const char* text = std::getenv("TEF_RACE_RUNS");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : kDefaultRuns;
}

class RootRacesTest : public ForeignInstallationTest,
                      public ::testing::WithParamInterface<RaceCase> {
 protected:
  void SetUp() override {
    ForeignInstallationTest::SetUp();
    if (IsSkipped()) return;
    MakeRunnablePackage(SwapEntries());
    // A root-only file holding a valid record and, beyond it, bytes found
    // nowhere else.
    std::mt19937 random(11);
    secret_ = CfgFile("5-2.9.0", 0).substr(0, 2644);
    while (secret_.size() < 2644 + 4000) secret_ += static_cast<char>(random());
    // An archive of another package, whose program must never be installed.
    WriteArchive(dir_.host("c/forged"), {{1, "EXE", "tef.exe", kForged},
                                         {3, "Doc", "readme.txt", kForged},
                                         {4, "LBN", "a.lbn", kForged}});
    forged_archive_ = dir_.ReadFile("c/forged");
    fs::remove(dir_.host("c/forged"));
  }

  // The installation, a root-owned folder and a root-only file beside it,
  // and the owner's folder with the forged archive and the link.
  void Arrange() {
    const RaceCase& race = GetParam();
    for (const char* each : {"c/admin", "c/owner", race.link}) fs::remove_all(dir_.host(each));
    ResetForeignInstallation();
    dir_.WriteFile("c/admin/folder/a.lbn", "root's own a");
    ASSERT_EQ(::chmod(dir_.host("c/admin/folder/a.lbn").c_str(), 0600), 0);
    dir_.WriteFile("c/admin/secret.tef", secret_);
    ASSERT_EQ(::chmod(dir_.host("c/admin/secret.tef").c_str(), 0600), 0);
    dir_.WriteFile("c/owner/forged/" + std::string(kArchiveName), forged_archive_);
    GiveTree(dir_.host("c/owner"), kNobody);
    fs::create_symlink(dir_.host(race.target), dir_.host(race.link));
    ASSERT_EQ(::lchown(dir_.host(race.link).c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(dir_.host("c").c_str(), race.open_root ? 0777 : 0755), 0);
  }

  // One update with the owner swapping; what went wrong, empty when
  // nothing did.
  std::string RunOnce() {
    const RaceCase& race = GetParam();
    Arrange();
    if (HasFatalFailure()) return "not arranged";
    const Tree outside = OutsideInstallation({race.link});
    std::string problems;
    {
      NameSwapper swapper(dir_.host(race.swapped), dir_.host(race.link), kNobody, kMaxExchanges,
                          kMaxSeconds);
      const PackageResult run = RunPackage();
      exchanges_ += swapper.Stop();
      PutBack(dir_.host(race.swapped), dir_.host(race.link));
      if (run.exit_code != 0) {
        const PackageResult again = RunPackage();
        if (again.exit_code != 0) {
          problems += "stopped (" + std::to_string(run.exit_code) +
                      ") and running again did not complete (" + std::to_string(again.exit_code) +
                      "): " + again.err + "; ";
        }
      }
    }
    const Tree now = Installation();
    if (now != expected_) problems += "installation differs: " + Differing(now, expected_) + "; ";
    const Tree after = OutsideInstallation({race.link});
    if (after != outside) problems += "changed outside: " + Changes(outside, after) + "; ";
    for (const std::string& path : FilesHolding(dir_.host("c/inst"), secret_.substr(2644, 32))) {
      problems += "root-only bytes in " + path + "; ";
    }
    for (const std::string& path : FilesHolding(dir_.host("c/inst"), kForged)) {
      problems += "forged file installed at " + path + "; ";
    }
    return problems;
  }

  static constexpr char kForged[] = "forged program of another package";
  std::string secret_;
  std::string forged_archive_;
  int exchanges_ = 0;
};

TEST_P(RootRacesTest, SwapsByTheOwnerNeverLeadRootOutside) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kBudgetSeconds);
  int runs = 0;
  int hit = 0;
  std::string report;
  for (int i = 0; i < Runs() && std::chrono::steady_clock::now() < end; ++i, ++runs) {
    const std::string problems = RunOnce();
    if (problems.empty()) continue;
    ++hit;
    report += "run " + std::to_string(i + 1) + ": " + problems + "\n";
  }
  std::cout << "[ swaps    ] " << GetParam().name << ": " << hit << " of " << runs
            << " runs went wrong; " << exchanges_ / std::max(runs, 1) << " exchanges a run\n";
  EXPECT_TRUE(report.empty()) << report;
}

INSTANTIATE_TEST_SUITE_P(Swapped, RootRacesTest, ::testing::ValuesIn(kRaceCases),
                         [](const ::testing::TestParamInfo<RaceCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tef::testing
