// A full disk, stood for by a file size limit in the child that runs the
// update, at several points of the unpacking and of the update.
#include <gtest/gtest.h>

#include "tests/support/package_fixture.h"
#include "tests/update/fault_fixture.h"

namespace tef::testing {
namespace {

class FullDiskTest : public FaultFixture {};

TEST_F(FullDiskTest, StopsLosingNothingAndTheNextRunCompletes) {
  // 0: half way between the payload's size and the archive's, so the copy
  // fits and the decode does not.
  constexpr rlim_t kInsideTheDecode = 0;
  const struct {
    const char* where;
    Phase phase;
    rlim_t limit;
    const char* named;  // the file the error report names, whole
  } cases[] = {
      {"copy of the payload", Phase::kUnpack, 4096, "pack"},
      {"decode of the archive", Phase::kUnpack, kInsideTheDecode, "upg_291"},
      {"mark of the record, written in part", Phase::kApply, 1000, "Cfg.tef"},
      {"set-1 program of 25000 bytes", Phase::kApply, 20000, "\\EXE\\tef.exe#"},
      {"set-4 library file of 30000 bytes", Phase::kApply, 27000, "\\LBN\\a.lbn#"},
  };
  for (const auto& c : cases) {
    const std::string package = Prepare(UsualEntries());
    rlim_t limit = c.limit;
    if (limit == kInsideTheDecode) {
      const std::string bytes = dir_.ReadFile("crafted_package");
      const std::uint32_t payload = bytes.size() - 16 - Get32(bytes, bytes.size() - 16);
      const std::uint32_t archive = Get32(bytes, bytes.size() - 12);
      ASSERT_LT(payload + 1000, archive);
      limit = (payload + archive) / 2;
    }
    Fault fault;
    fault.file_size_limit = limit;
    fault.phase = c.phase;
    const Outcome stopped = RunChild(package, fault);
    EXPECT_FALSE(stopped.completed) << c.where;
    ASSERT_EQ(stopped.shown.size(), 1u) << c.where << ": " << stopped.Shown();
    EXPECT_NE(stopped.shown[0].find(c.named), std::string::npos)
        << c.where << ": " << stopped.Shown();
    EXPECT_FALSE(ScratchExists()) << c.where;
    ExpectNothingLost();

    const Outcome again = RunChild(package);
    EXPECT_TRUE(again.completed) << c.where << ": " << again.Shown();
    EXPECT_EQ(Installation(), expected_) << c.where;
    EXPECT_FALSE(ScratchExists()) << c.where;
    ExpectNothingLost();
  }
}

}  // namespace
}  // namespace tef::testing
