#include "platform/identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <future>

#include "platform/descriptor.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

namespace fs = std::filesystem;
using tef::testing::TempDir;

constexpr uid_t kNobody = 65534;

bool CanOpen(const std::string& path) { return Descriptor(::open(path.c_str(), O_RDONLY)).valid(); }

class ActAsOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    dir_.WriteFile("root-only", "secret");
    ASSERT_EQ(::chmod(dir_.host("root-only").c_str(), 0600), 0);
    fs::create_directory(dir_.host("owners"));
    ASSERT_EQ(::chown(dir_.host("owners").c_str(), kNobody, kNobody), 0);
    fs::permissions(dir_.path(), fs::perms::others_exec, fs::perm_options::add);
  }

  TempDir dir_;
};

TEST_F(ActAsOwnerTest, TheThreadDoesWhatTheOwnerCouldAndNothingMore) {
  // A thread already running keeps its own identity meanwhile.
  std::promise<void> acting;
  std::future<bool> other_reads = std::async(std::launch::async, [&] {
    acting.get_future().wait();
    return CanOpen(dir_.host("root-only"));
  });
  {
    const ActAsOwner as(kNobody, kNobody);
    ASSERT_TRUE(as.acting());
    EXPECT_TRUE(ActingAsOwner());
    EXPECT_FALSE(CanOpen(dir_.host("root-only")));
    const Descriptor created(
        ::open(dir_.host("owners/new").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
    ASSERT_TRUE(created.valid());
    EXPECT_LT(::open(dir_.host("made-by-root").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600), 0);
    acting.set_value();
    EXPECT_TRUE(other_reads.get());
  }
  EXPECT_FALSE(ActingAsOwner());
  EXPECT_TRUE(CanOpen(dir_.host("root-only")));
  struct stat st;
  ASSERT_EQ(::stat(dir_.host("owners/new").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
}

TEST_F(ActAsOwnerTest, RootsOwnFoldersAndNestedScopesChangeNothing) {
  {
    const ActAsOwner as(0, 0);
    EXPECT_FALSE(as.acting());
    EXPECT_TRUE(CanOpen(dir_.host("root-only")));
  }
  const ActAsOwner outer(kNobody, kNobody);
  {
    const ActAsOwner inner(kNobody, kNobody);
    EXPECT_FALSE(inner.acting());
  }
  EXPECT_TRUE(ActingAsOwner());
  EXPECT_FALSE(CanOpen(dir_.host("root-only")));
}

TEST_F(ActAsOwnerTest, WritePermissionIsJudgedForTheOwner) {
  struct stat st {};
  st.st_uid = kNobody;
  st.st_gid = kNobody;
  st.st_mode = S_IFREG | 0644;
  const struct {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool writable;
  } cases[] = {
      {kNobody, kNobody, 0644, true}, {kNobody, kNobody, 0444, false}, {0, 0, 0644, false},
      {0, kNobody, 0664, true},       {0, 0, 0666, true},              {0, kNobody, 0646, false},
  };
  EXPECT_TRUE(ActingOwnerMayWrite(st)) << "root acting as itself";
  const ActAsOwner as(kNobody, kNobody);
  for (const auto& c : cases) {
    st.st_uid = c.uid;
    st.st_gid = c.gid;
    st.st_mode = S_IFREG | c.mode;
    EXPECT_EQ(ActingOwnerMayWrite(st), c.writable) << c.uid << ":" << c.gid << " " << std::oct
                                                   << c.mode;
  }
}

}  // namespace
}  // namespace tef::platform
