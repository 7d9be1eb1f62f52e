#include "platform/identity.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "platform/descriptor.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

namespace fs = std::filesystem;
using tef::testing::TempDir;

constexpr uid_t kNobody = 65534;

bool CanOpen(const std::string& path) { return Descriptor(::open(path.c_str(), O_RDONLY)).valid(); }

// Runs body in a forked child, whose identity and rights may be changed
// without touching the test's own; its result is the child's exit code.
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Drops capability from the calling process (effective and permitted), as
// a container that withholds it would start root.
bool DropCapability(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned bit = 1u << (capability % 32);
  data[capability / 32].effective &= ~bit;
  data[capability / 32].permitted &= ~bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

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

// The thread enters the owner's groups and leaves its own: a group root's
// thread belonged to gives the owner nothing.
TEST_F(ActAsOwnerTest, TheThreadsOwnGroupsAreLeftBehind) {
  constexpr gid_t kRootsGroup = 4242;  // a group nobody is not in
  dir_.WriteFile("group-only", "secret");
  ASSERT_EQ(::chown(dir_.host("group-only").c_str(), 0, kRootsGroup), 0);
  ASSERT_EQ(::chmod(dir_.host("group-only").c_str(), 0040), 0);
  const std::string path = dir_.host("group-only");
  EXPECT_EQ(InChild([&] {
              const gid_t groups[] = {kRootsGroup};
              if (::setgroups(1, groups) != 0) return 10;
              {
                const ActAsOwner as(kNobody, kNobody);
                if (!as.acting()) return 11;
                if (CanOpen(path)) return 12;  // read through root's group
              }
              return CanOpen(path) ? 0 : 13;  // the groups are back
            }),
            0);
}

// Without the right to change ids (a container's root may lack it) the
// identity cannot be taken: ActAsOwner says so and the thread stays as it
// was, instead of going on as root believing it acts as the owner.
TEST_F(ActAsOwnerTest, AnIdentityThatDoesNotTakeIsAFailure) {
  const struct {
    const char* name;
    int capability;
  } cases[] = {{"CAP_SETUID", CAP_SETUID}, {"CAP_SETGID and CAP_SETUID", CAP_SETGID}};
  for (const auto& c : cases) {
    EXPECT_EQ(InChild([&] {
                if (!DropCapability(CAP_SETUID) || !DropCapability(c.capability)) return 10;
                const ActAsOwner as(kNobody, kNobody);
                if (!as.failed() || as.acting() || ActingAsOwner()) return 11;
                if (::setfsuid(static_cast<uid_t>(-1)) != 0) return 12;
                if (::setfsgid(static_cast<gid_t>(-1)) != 0) return 13;
                return 0;
              }),
              0)
        << "without " << c.name;
  }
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
