// The installation's lock: nobody who may only read the installation can
// keep an update off it, and two runs never hold it at once.
#include "platform/installation_lock.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

namespace fs = std::filesystem;
using Result = InstallationLock::Result;

constexpr uid_t kOwnerV = 64010;   // the installation's owner
constexpr uid_t kReaderH = 64011;  // may read the installation, nothing more

// Runs action as uid (root: 0) in a child process, which reports the
// action's result and keeps whatever the action holds until this object
// goes.
class AsUser {
 public:
  AsUser(uid_t uid, const std::function<int()>& action) {
    int report[2];
    int hold[2];
    if (pipe(report) != 0 || pipe(hold) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
      close(report[0]);
      close(hold[1]);
      if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) {
        _exit(1);
      }
      const int result = action();
      if (write(report[1], &result, sizeof result) != sizeof result) _exit(1);
      char byte;
      while (read(hold[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(report[1]);
    close(hold[0]);
    pid_ = pid;
    hold_ = hold[1];
    if (read(report[0], &result_, sizeof result_) != sizeof result_) result_ = -1;
    close(report[0]);
  }
  ~AsUser() {
    close(hold_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  int result() const { return result_; }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  int result_ = -1;
};

class InstallationLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "acting as other users needs root";
    fs::create_directories(dir_.path() / "inst");
    ASSERT_EQ(chown(dir_.host("inst").c_str(), kOwnerV, kOwnerV), 0);
    ASSERT_EQ(chmod(dir_.host().c_str(), 0755), 0);
  }
  std::string LockFolder() const { return dir_.host("run-tef5"); }
  // Takes the installation's lock in this process, keeping it in held.
  int Take(InstallationLock* held) const {
    const int folder = open(dir_.host("inst").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string place;
    const Result result = InstallationLock::Take(folder, LockFolder(), held, &place);
    close(folder);
    return static_cast<int>(result);
  }
  // Root's lock file of the installation.
  std::string RootLockFile() const {
    struct stat st;
    stat(dir_.host("inst").c_str(), &st);
    return LockFolder() + "/" + std::to_string(major(st.st_dev)) + "." +
           std::to_string(minor(st.st_dev)) + "." + std::to_string(st.st_ino) + ".lock";
  }

  tef::testing::TempDir dir_;
};

// What a reader can lock: a flock of the folder (1), read locks on root's
// lock file (2) and on the installation's (4).
int ReadersLocks(const std::string& folder, const std::string& root_file,
                 const std::string& in_folder) {
  const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  int locked = held >= 0 && flock(held, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
  int bit = 2;
  for (const std::string& path : {root_file, in_folder}) {
    const int file = open(path.c_str(), O_RDONLY);
    struct flock shared = {};
    shared.l_type = F_RDLCK;
    if (file >= 0 && fcntl(file, F_OFD_SETLK, &shared) == 0) locked += bit;
    bit *= 2;
  }
  return locked;
}

TEST_F(InstallationLockTest, OnlyAWriterOrRootHoldsTheUpdateOff) {
  const std::string in_folder = dir_.host("inst/") + kLockName;
  const struct {
    const char* name;
    uid_t holder;
    int holds;    // what the holder's action reports
    uid_t taker;  // whose run then takes the lock
    Result taken;
  } cases[] = {
      // A reader gets a flock of the folder, and nothing on the lock files.
      {"a reader against root", kReaderH, 1, 0, Result::kLocked},
      {"a reader against the owner", kReaderH, 1, kOwnerV, Result::kLocked},
      {"root against root", 0, static_cast<int>(Result::kLocked), 0, Result::kBusy},
      {"the owner against the owner", kOwnerV, static_cast<int>(Result::kLocked), kOwnerV,
       Result::kBusy},
      {"the owner against root", kOwnerV, static_cast<int>(Result::kLocked), 0, Result::kBusy},
      {"root against the owner", 0, static_cast<int>(Result::kLocked), kOwnerV, Result::kBusy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(LockFolder());
    fs::remove(in_folder);
    // The lock files of runs killed before: root's, and the owner's.
    ASSERT_EQ(mkdir(LockFolder().c_str(), 0700), 0);
    const std::string root_file = RootLockFile();
    const int kept = open(root_file.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(kept, 0);
    close(kept);
    {
      AsUser owner(kOwnerV, [&] {
        const int fd = open(in_folder.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        return fd >= 0 ? 0 : errno;
      });
      ASSERT_EQ(owner.result(), 0);
    }

    AsUser holder(c.holder, [&] {
      if (c.holder == kReaderH) return ReadersLocks(dir_.host("inst"), root_file, in_folder);
      InstallationLock* kept = new InstallationLock;  // held until the process ends
      return Take(kept);
    });
    EXPECT_EQ(holder.result(), c.holds);
    InstallationLock mine;
    AsUser taker(c.taker, [&] { return Take(&mine); });
    EXPECT_EQ(taker.result(), static_cast<int>(c.taken));
  }
}

// Root's lock folder is its own, or no lock is taken.
TEST_F(InstallationLockTest, RootsLockFolderMustBeRootsOwn) {
  const struct {
    const char* name;
    std::function<void()> make;
    Result taken;
    mode_t mode;  // of the folder after, when taken
  } cases[] = {
      {"missing: created private", [] {}, Result::kLocked, 0700},
      {"root's", [&] { fs::create_directory(LockFolder()); }, Result::kLocked, 0755},
      {"writable by its group",
       [&] {
         fs::create_directory(LockFolder());
         chmod(LockFolder().c_str(), 0770);
       },
       Result::kUntrusted, 0},
      {"another user's",
       [&] {
         fs::create_directory(LockFolder());
         chmod(LockFolder().c_str(), 0700);
         chown(LockFolder().c_str(), kOwnerV, kOwnerV);
       },
       Result::kUntrusted, 0},
      {"another group's",
       [&] {
         fs::create_directory(LockFolder());
         chown(LockFolder().c_str(), 0, kReaderH);
       },
       Result::kUntrusted, 0},
      {"a link to root's folder",
       [&] {
         fs::create_directory(dir_.host("elsewhere"));
         fs::create_directory_symlink(dir_.host("elsewhere"), LockFolder());
       },
       Result::kUntrusted, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(LockFolder());
    fs::remove_all(dir_.host("elsewhere"));
    const mode_t umask_before = umask(022);
    c.make();
    InstallationLock lock;
    EXPECT_EQ(Take(&lock), static_cast<int>(c.taken));
    umask(umask_before);
    EXPECT_EQ(lock.held(), c.taken == Result::kLocked);
    if (c.taken != Result::kLocked) continue;
    struct stat st;
    ASSERT_EQ(lstat(LockFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    // The lock file goes with the lock.
    EXPECT_TRUE(fs::exists(RootLockFile()));
    lock.Release();
    EXPECT_FALSE(fs::exists(RootLockFile()));
  }
}

}  // namespace
}  // namespace tef::platform
