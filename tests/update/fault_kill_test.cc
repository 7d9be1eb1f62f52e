// The process killed at random points of the update: the child that runs it
// gets SIGKILL after a random share of the time a whole run takes; no
// cleanup of its own runs. The next run must give the installation an
// uninterrupted run gives.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>

#include "tests/update/fault_fixture.h"

namespace tef::testing {
namespace {

class KillTest : public FaultFixture {
 protected:
  // Where a killed run stood, read from what it left.
  std::string Stage(const Outcome& outcome) const {
    if (!outcome.killed) return "finished before the kill";
    const std::string cfg = Installation().at("Cfg/cfg.tef");
    if (cfg == initial_.at("Cfg/cfg.tef")) return "unpacking";
    if (cfg == Marked(initial_.at("Cfg/cfg.tef"))) return "updating";
    return "removing the scratch folder, the update done";
  }
};

TEST_F(KillTest, KilledAnywhereLosesNothingAndTheNextRunGivesTheUninterruptedResult) {
  const std::string package = Prepare(ManyEntries());
  // The first run warms the caches; the second gives the uninterrupted
  // result and its times.
  ASSERT_TRUE(RunChild(package).completed);
  ResetInstallation();
  const Outcome whole = RunChild(package);
  ASSERT_TRUE(whole.completed) << whole.Shown();
  const Tree uninterrupted = Installation();
  ASSERT_EQ(uninterrupted, expected_);

  std::map<std::string, int> stages;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    ResetInstallation();
    std::mt19937 random(seed);
    Fault fault;
    // Half the kills fall into the unpacking, half after it.
    fault.kill_after =
        seed % 2 != 0
            ? std::uniform_real_distribution<double>(0, whole.unpack_seconds)(random)
            : std::uniform_real_distribution<double>(whole.unpack_seconds, whole.seconds)(random);
    const Outcome killed = RunChild(package, fault);
    ++stages[Stage(killed)];
    ExpectNothingLost(/*after_kill=*/true);

    // A run killed after its last write has done the whole job: the folder
    // then holds edition 2.9.2, which the next run refuses with message 600.
    const bool done = Installation() == uninterrupted;
    const Outcome again = RunChild(package);
    EXPECT_EQ(again.completed, !done) << "seed " << seed << ": " << again.Shown();
    EXPECT_EQ(Installation(), uninterrupted) << "seed " << seed;
    EXPECT_FALSE(ScratchExists()) << "seed " << seed;
    ExpectNothingLost();
  }
  for (const auto& [stage, count] : stages) {
    std::cout << "killed while " << stage << ": " << count << "\n";
  }
}

}  // namespace
}  // namespace tef::testing
