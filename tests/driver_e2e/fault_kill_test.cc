// The process killed at random points of the update: the child that runs it
// gets SIGKILL after a random share of the time a whole run takes; no
// cleanup of its own runs. The next run must give the installation an
// uninterrupted run gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <map>
#include <random>

#include "tests/driver_e2e/fault_fixture.h"

namespace tef::testing {
namespace {

class KillTest : public FaultFixture {
 protected:
  // Where a killed run stood, read from what it left.
  std::string Stage(const Outcome& outcome) const {
    if (!outcome.killed) return "finished before the kill";
    const std::string& cfg = Installation().at("Cfg/cfg.tef");
    if (cfg == initial_.at("Cfg/cfg.tef")) return "unpacking";
    if (cfg == Marked(initial_.at("Cfg/cfg.tef"))) return "updating";
    return "removing the scratch folder, the update done";
  }
};

TEST_F(KillTest, KilledAnywhereLosesNothingAndTheNextRunGivesTheUninterruptedResult) {
  const std::string package = Prepare(ManyEntries());
  auto seconds_of = [&](const Fault& fault, Outcome* outcome) {
    const auto start = std::chrono::steady_clock::now();
    *outcome = RunChild(package, fault);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // The first run warms the caches and gives the uninterrupted result.
  Outcome whole;
  seconds_of({}, &whole);
  ASSERT_TRUE(whole.completed) << whole.Shown();
  const Tree uninterrupted = Installation();
  ASSERT_EQ(uninterrupted, expected_);
  // Half the kills fall into the unpacking, half into the update.
  ResetInstallation();
  Outcome unpacked;
  Fault unpack_only;
  unpack_only.before_apply = [] { ::_exit(0); };
  const double unpack_seconds = seconds_of(unpack_only, &unpacked);
  ResetInstallation();
  const double whole_seconds = seconds_of({}, &whole);

  std::map<std::string, int> stages;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    ResetInstallation();
    std::mt19937 random(seed);
    Fault fault;
    fault.kill_after = seed % 2 != 0
                           ? std::uniform_real_distribution<double>(0, unpack_seconds)(random)
                           : std::uniform_real_distribution<double>(unpack_seconds,
                                                                    whole_seconds)(random);
    const Outcome killed = RunChild(package, fault);
    std::cerr << "DEBUG " << unpack_seconds << " " << whole_seconds << " " << *fault.kill_after << " " << Stage(killed) << "\n";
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
