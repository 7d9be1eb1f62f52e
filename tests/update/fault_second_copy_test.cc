// A second copy of the update started while the first waits between
// unpacking and applying: the second finds the first's scratch folder
// locked, refuses, and leaves the first to finish as if alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "update/scratch.h"
#include "update/unpack_package.h"
#include "tests/update/fault_fixture.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

using SecondCopyTest = FaultFixture;

TEST_F(SecondCopyTest, RefusedWhileTheFirstRunsWhichThenCompletes) {
  const std::string package = Prepare(UsualEntries());
  const std::string scratch = dir_.host("c/") + kScratchName;
  int reached[2];
  int go[2];
  ASSERT_EQ(::pipe2(reached, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
  Fault wait_before_apply;
  wait_before_apply.before_apply = [&] {
    // In the first child: say it has unpacked, then wait until the test
    // lets it go or ends (the read then sees the pipe closed).
    ::close(go[1]);
    char byte = 1;
    if (::write(reached[1], &byte, 1) != 1) ::_exit(3);
    if (::read(go[0], &byte, 1) < 0) ::_exit(3);
  };
  Outcome first;
  std::thread runner([&] {
    first = RunChild(package, wait_before_apply);
    // Should the child end without reaching the wait, the test's read below
    // sees the pipe closed instead of waiting for ever.
    ::close(reached[1]);
  });

  char byte = 0;
  const bool first_waits = ::read(reached[0], &byte, 1) == 1;
  EXPECT_TRUE(first_waits) << "the first copy did not reach its update";
  if (first_waits) {
    const Outcome second = RunChild(package);
    EXPECT_FALSE(second.completed);
    EXPECT_EQ(second.shown, std::vector<std::string>{
                                " Обновление уже выполняется другой копией программы (папка "
                                "C:\\~tefpack.tmp занята). #Дождитесь её завершения и повторите "
                                "обновление."});
    EXPECT_EQ(Installation(), initial_);
    EXPECT_TRUE(fs::is_regular_file(scratch + "/" + kArchiveName)) << "the first's archive went";
    EXPECT_TRUE(fs::is_regular_file(scratch + "/" + kPackFileName)) << "the first's pack went";
  }
  // Lets the first copy go on.
  ::close(go[1]);
  runner.join();
  ::close(reached[0]);
  ::close(go[0]);

  EXPECT_TRUE(first.completed) << first.Shown();
  EXPECT_EQ(first.shown.size(), 1u) << first.Shown();
  EXPECT_EQ(Installation(), expected_);
  EXPECT_FALSE(ScratchExists());
  ExpectNothingLost();
}

}  // namespace
}  // namespace tef::testing
