#include "platform/publish_queue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "platform/cp1251.h"
#include "platform/descriptor.h"
#include "platform/file_system.h"
#include "platform/identity.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

namespace fs = std::filesystem;
using tef::testing::TempDir;

// Names as a file system that ignores letter case compares them (ASCII is
// enough here).
std::string Folded(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
    return static_cast<char>(std::toupper(c));
  });
  return name;
}

// The real file system, but one name of a folder stands for all its case
// variants, as on vfat or a casefolded ext4: a new name clashes with a
// live variant of it, and removing a variant removes the live entry.
class CaseBlindFileSystem : public FileSystem {
 public:
  int CreateNew(int folder, const std::string& name, mode_t permissions) override {
    if (live_.count(Folded(name)) != 0) {
      errno = EEXIST;
      return -1;
    }
    const int fd = FileSystem::CreateNew(folder, name, permissions);
    if (fd >= 0) live_[Folded(name)] = name;
    return fd;
  }
  bool Rename(int folder, const std::string& from, const std::string& to, bool replace) override {
    const auto it = live_.find(Folded(from));
    if (it == live_.end() || !FileSystem::Rename(folder, it->second, to, replace)) {
      if (it == live_.end()) errno = ENOENT;
      return false;
    }
    live_.erase(it);
    return true;
  }
  bool Remove(int folder, const std::string& name) override {
    const auto it = live_.find(Folded(name));
    if (it == live_.end()) return FileSystem::Remove(folder, name);
    const bool removed = FileSystem::Remove(folder, it->second);
    live_.erase(it);
    return removed;
  }

 private:
  std::map<std::string, std::string> live_;  // folded -> real spelling
};

class PublishQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_.host("out"));
    folder_ = Descriptor(::open(dir_.host("out").c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(folder_.valid());
  }

  bool Publish(PublishQueue& queue, const std::string& name, const std::string& bytes) {
    StagedFile* file = queue.Stage(folder_.get(), name, "C:\\out\\" + name);
    return file != nullptr && file->Write(bytes.data(), bytes.size()) && queue.Done(bytes.size());
  }

  TempDir dir_;
  Descriptor folder_;
};

TEST_F(PublishQueueTest, StagingNamesThatDifferOnlyInCaseNeverShareAStagingFile) {
  CaseBlindFileSystem case_blind;
  FileSystem* previous = SetFileSystem(&case_blind);
  PublishQueue queue;
  // Both are staged as "×" followed by "file.txt" in some letter case.
  EXPECT_TRUE(Publish(queue, "Xfile.txt", "first"));
  EXPECT_TRUE(Publish(queue, "yFILE.txt", "second"));
  EXPECT_TRUE(queue.Flush()) << queue.failed();
  EXPECT_TRUE(queue.SyncFolders());
  SetFileSystem(previous);
  EXPECT_EQ(dir_.ReadFile("out/Xfile.txt"), "first");
  EXPECT_EQ(dir_.ReadFile("out/yFILE.txt"), "second");
}

TEST_F(PublishQueueTest, NewFilesGetTheirPermissionsWhateverTheUmaskAndReplacedOnesKeepTheirs) {
  dir_.WriteFile("out/kept.txt", "old");
  ASSERT_EQ(::chmod(dir_.host("out/kept.txt").c_str(), 0640), 0);
  const mode_t umask_before = ::umask(077);
  PublishQueue queue;
  EXPECT_TRUE(Publish(queue, "new.txt", "new"));
  EXPECT_TRUE(Publish(queue, "kept.txt", "replaced"));
  EXPECT_TRUE(queue.Flush());
  ::umask(umask_before);
  struct stat st;
  ASSERT_EQ(::stat(dir_.host("out/new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, kNewFilePermissions);
  ASSERT_EQ(::stat(dir_.host("out/kept.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir_.ReadFile("out/kept.txt"), "replaced");
}

TEST_F(PublishQueueTest, NamesThatDifferOnlyInTheirFirstCharacterShareNoStagingFile) {
  // Each pair is staged under one name, "×" followed by the rest.
  const struct {
    const char* first;
    const char* second;
  } pairs[] = {{"a.dll", "b.dll"}, {"жук.dll", "зук.dll"}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.first);
    PublishQueue queue;
    EXPECT_TRUE(Publish(queue, pair.first, "first"));
    EXPECT_TRUE(Publish(queue, pair.second, "second"));
    EXPECT_TRUE(queue.Flush()) << queue.failed();
    EXPECT_EQ(dir_.ReadFile(std::string("out/") + pair.first), "first");
    EXPECT_EQ(dir_.ReadFile(std::string("out/") + pair.second), "second");
  }
}

// Root acting as itself replaces files of another user: a file with no
// other name keeps its owner and its permissions less the set-id bits; one
// with a link elsewhere lends neither, and what it shared is left alone.
TEST_F(PublishQueueTest, RootTakesOverOwnerAndModeOnlyFromAFileWithNoOtherName) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  constexpr uid_t kNobody = 65534;
  const auto give = [&](const std::string& relative, mode_t mode) {
    dir_.WriteFile(relative, "old");
    ASSERT_EQ(::chown(dir_.host(relative).c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(dir_.host(relative).c_str(), mode), 0);
  };
  give("out/sole.bin", 06755);
  give("elsewhere/shared.bin", 0640);
  fs::create_hard_link(dir_.host("elsewhere/shared.bin"), dir_.host("out/linked.bin"));
  PublishQueue queue;
  EXPECT_TRUE(Publish(queue, "sole.bin", "new"));
  EXPECT_TRUE(Publish(queue, "linked.bin", "new"));
  EXPECT_TRUE(queue.Flush()) << queue.failed();
  const struct {
    const char* relative;
    const char* content;
    uid_t owner;
    mode_t mode;
  } expected[] = {{"out/sole.bin", "new", kNobody, 0755},
                  {"out/linked.bin", "new", 0, kNewFilePermissions},
                  {"elsewhere/shared.bin", "old", kNobody, 0640}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.relative);
    struct stat st;
    ASSERT_EQ(::lstat(dir_.host(e.relative).c_str(), &st), 0);
    EXPECT_EQ(dir_.ReadFile(e.relative), e.content);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_uid, e.owner);
    EXPECT_EQ(st.st_gid, e.owner);
    EXPECT_EQ(st.st_mode & 07777, e.mode) << std::oct << st.st_mode;
  }
}

// Acting as the folder's owner, a replaced file becomes the owner's own
// whatever group it had: the owner may write a file of theirs in a group
// they are not in, but could not give a new file to that group.
TEST_F(PublishQueueTest, ActingAsTheOwnerReplacesTheOwnersFileInAForeignGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kOtherGroup = 4242;  // a group nobody is not in
  dir_.WriteFile("out/shared.txt", "old");
  ASSERT_EQ(::chown(dir_.host("out/shared.txt").c_str(), kNobody, kOtherGroup), 0);
  ASSERT_EQ(::chmod(dir_.host("out/shared.txt").c_str(), 0664), 0);
  ASSERT_EQ(::chown(dir_.host("out").c_str(), kNobody, kNobody), 0);
  fs::permissions(dir_.path(), fs::perms::others_exec, fs::perm_options::add);
  {
    const ActAsOwner as(kNobody, kNobody);
    ASSERT_TRUE(as.acting());
    PublishQueue queue;
    EXPECT_TRUE(Publish(queue, "shared.txt", "new")) << queue.failed();
    EXPECT_TRUE(queue.Flush()) << queue.failed();
  }
  EXPECT_EQ(dir_.ReadFile("out/shared.txt"), "new");
  struct stat st;
  ASSERT_EQ(::stat(dir_.host("out/shared.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

}  // namespace
}  // namespace tef::platform
