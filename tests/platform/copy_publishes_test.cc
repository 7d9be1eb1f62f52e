// CopyFile publishes its copy: a link at the target is replaced, and a copy
// that cannot be made durable leaves the target and its folder as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/file.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/planted_link.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

using tef::testing::FaultFileSystem;
using tef::testing::HoldsStagingFile;
using tef::testing::PlantedLink;
using tef::testing::ScopedDrives;
using tef::testing::ScopedFileSystem;
using tef::testing::TempDir;

class CopyPublishesTest : public ::testing::Test {
 protected:
  // Drive C is a fixed drive rooted at the temp folder's c subfolder, so C:\Data paths land inside
  // dir_.
  CopyPublishesTest() : drives_("C=fixed:" + dir_.host("c")) {
    dir_.WriteFile("c/Data/Source.txt", "new content");
    dir_.WriteFile("c/Data/Target.txt", "old content");
  }

  TempDir dir_;
  ScopedDrives drives_;
};

// For every kind of link planted at the target, the copy must replace the link itself with the new
// content instead of writing through to where it points, and leave no staging file behind.
TEST_F(CopyPublishesTest, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  for (const PlantedLink::Kind kind : PlantedLink::kAll) {
    SCOPED_TRACE(PlantedLink::Describe(kind));
    const PlantedLink link(kind, dir_.path() / "c/Data/Target.txt", dir_.path() / "elsewhere");
    ASSERT_TRUE(CopyFile("C:\\Data\\Source.txt", "C:\\Data\\Target.txt", false)) << errno;
    link.ExpectReplacedBy("new content");
    EXPECT_FALSE(HoldsStagingFile(dir_.path() / "c/Data"));
  }
}

TEST_F(CopyPublishesTest, ACopyThatCannotBeMadeDurableLeavesTheTarget) {
  // Each pass makes either sync or close fail through the installed fault file system; the copy
  // must fail with EIO, keep the old target and remove its staging file.
  for (const auto fail : {&FaultFileSystem::FailSync, &FaultFileSystem::FailClose}) {
    FaultFileSystem file_system;
    (file_system.*fail)("");
    const ScopedFileSystem installed(file_system);
    // Cleared so that EIO can only have come from this copy.
    errno = 0;
    EXPECT_FALSE(CopyFile("C:\\Data\\Source.txt", "C:\\Data\\Target.txt", false));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(dir_.ReadFile("c/Data/Target.txt"), "old content");
    EXPECT_FALSE(HoldsStagingFile(dir_.path() / "c/Data"));
  }
}

}  // namespace
}  // namespace tef::platform
