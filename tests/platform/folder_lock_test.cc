// A folder lock holds only the folder its name still leads to: one that
// leaves its name between the open and the lock was locked in vain.
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

namespace fs = std::filesystem;
using tef::testing::ScopedDrives;
using tef::testing::ScopedFileSystem;
using tef::testing::TempDir;

// Runs a change of names once, just before the first lock is taken.
class ChangeBeforeLock : public FileSystem {
 public:
  explicit ChangeBeforeLock(std::function<void()> change) : change_(std::move(change)) {}
  bool TryLock(int fd) override {
    if (change_) std::exchange(change_, nullptr)();
    return FileSystem::TryLock(fd);
  }

 private:
  std::function<void()> change_;
};

ino_t InodeAt(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(FolderLockTest, AFolderThatLeftItsNameBeforeTheLockIsNotHeld) {
  TempDir dir;
  const ScopedDrives drives("C=fixed:" + dir.host("c"));
  fs::create_directories(dir.host("c"));
  const std::string host = dir.host("c/locked");
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"renamed away, another made at its name",
       [&] {
         fs::rename(host, dir.host("c/moved"));
         ASSERT_TRUE(CreatePrivateFolder("C:\\locked"));
       }},
      {"removed", [&] { fs::remove(host); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(host);
    fs::remove_all(dir.host("c/moved"));
    ASSERT_TRUE(CreatePrivateFolder("C:\\locked"));
    FolderLock lock;
    {
      ChangeBeforeLock file_system(c.change);
      const ScopedFileSystem installed(file_system);
      EXPECT_EQ(FolderLock::Take("C:\\locked", &lock), FolderLock::Result::kMoved);
    }
    EXPECT_FALSE(lock.held());
    // Taken again, the lock is on what the name leads to now.
    ASSERT_TRUE(fs::exists(host) || CreatePrivateFolder("C:\\locked"));
    ASSERT_EQ(FolderLock::Take("C:\\locked", &lock), FolderLock::Result::kLocked);
    struct stat held;
    ASSERT_EQ(::fstat(lock.fd(), &held), 0);
    EXPECT_EQ(held.st_ino, InodeAt(host));
  }
}

}  // namespace
}  // namespace tef::platform
