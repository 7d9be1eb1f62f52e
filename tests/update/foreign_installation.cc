/*
 * Helpers for tests in which root updates an installation owned by another user, with the real
 * package running as its own process. GiveTree hands a tree to an owner. DiskPicture, FollowedTree
 * and Changes record what lies on the disk and show how two records differ. NameSwapper forks a
 * child, running as the installation's owner, that keeps exchanging a link with another name while
 * the update runs; PutBack restores the names afterwards. StartPackage records each child's output
 * file in error_files_, and WaitPackage reads that file and drops the entry, so each started pid
 * is meant to be waited on once.
 */
#include "tests/update/foreign_installation.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "tests/support/package_fixture.h"
#include "update/scratch.h"

// Read by StartPackage, which copies the test's own environment into the package's.
extern char** environ;

namespace tef::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A path is excluded when it equals an entry or lies below it. With "run" excluded, "run/1.err"
// matches but "runner" does not, since the prefix checked is "run/".
bool IsExcluded(const std::string& relative, const std::set<std::string>& excluded) {
  for (const std::string& each : excluded) {
    if (relative == each || relative.rfind(each + "/", 0) == 0) return true;
  }
  return false;
}

// lstat judges the link itself, not its target; a missing path is not a link.
bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// True for a dangling link too, since lstat does not follow it.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// The root is given first, and nothing is walked when it is a link or not a folder. The walk does
// not enter linked folders and lchown changes links themselves, so the targets keep their owners.
// A failing lchown ends the walk through ASSERT.
void GiveTree(const fs::path& root, uid_t owner) {
  ASSERT_EQ(::lchown(root.c_str(), owner, owner), 0) << root;
  if (!fs::is_directory(fs::symlink_status(root))) return;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), owner, owner), 0) << entry.path();
  }
}

Tree FollowedTree(const fs::path& root) {
  Tree tree;
  // Linked folders are entered, so their files are keyed by the link's path. is_regular_file
  // follows links, so a link to a file is recorded with its target's bytes.
  for (auto it = fs::recursive_directory_iterator(root,
                                                  fs::directory_options::follow_directory_symlink);
       it != fs::end(it); ++it) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    tree[it->path().lexically_relative(root).string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return tree;
}

Tree DiskPicture(const fs::path& root, const std::set<std::string>& excluded) {
  Tree picture;
  // Links to folders are not followed here, so a link is pictured as a link with its target.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
    const std::string relative = it->path().lexically_relative(root).string();
    if (IsExcluded(relative, excluded)) {
      // Keeps the walk out of an excluded folder, so nothing it holds is pictured either.
      it.disable_recursion_pending();
      continue;
    }
    struct stat st;
    if (::lstat(it->path().c_str(), &st) != 0) {
      // An entry that vanishes between listing and lstat is recorded rather than failing the walk.
      picture[relative] = "<gone>";
      continue;
    }
    char head[64];
    // Example: a regular file with mode 0644 owned by 65534:65534 gives "f 0644 65534:65534", then
    // " links 1 " and its bytes. The mask 07777 keeps the set-id and sticky bits, so a lost set-id
    // bit shows up as a change.
    std::snprintf(head, sizeof head, "%c %04o %u:%u",
                  S_ISDIR(st.st_mode)   ? 'd'
                  : S_ISLNK(st.st_mode) ? 'l'
                  : S_ISREG(st.st_mode) ? 'f'
                                        : '?',
                  static_cast<unsigned>(st.st_mode & 07777), static_cast<unsigned>(st.st_uid),
                  static_cast<unsigned>(st.st_gid));
    std::string value = head;
    // Folders carry no link count, so their value stops at the head.
    if (!S_ISDIR(st.st_mode)) value += " links " + std::to_string(st.st_nlink);
    if (S_ISLNK(st.st_mode)) value += " -> " + fs::read_symlink(it->path()).string();
    if (S_ISREG(st.st_mode)) value += " " + Contents(it->path());
    picture[relative] = value;
  }
  return picture;
}

std::string Changes(const Tree& before, const Tree& after) {
  // Keeps the first 48 bytes and turns control and non-ASCII bytes into '.', so binary or UTF-8
  // content prints as one readable line; a missing path shows as "absent".
  auto shown = [](const Tree& tree, const std::string& path) {
    const auto found = tree.find(path);
    if (found == tree.end()) return std::string("absent");
    std::string text = found->second.substr(0, 48);
    for (char& c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '.';
    }
    return text;
  };
  // A set lists each path once, in sorted order. The first loop catches changed or removed paths,
  // the second added ones.
  std::set<std::string> paths;
  for (const auto& [path, value] : before) {
    if (after.count(path) == 0 || after.at(path) != value) paths.insert(path);
  }
  for (const auto& [path, value] : after) {
    if (before.count(path) == 0) paths.insert(path);
  }
  std::string changes;
  for (const std::string& path : paths) {
    // Example: "Doc/a.txt (f 0644 65534:65534 links 1 abc -> absent) ".
    changes += path + " (" + shown(before, path) + " -> " + shown(after, path) + ") ";
  }
  return changes;
}

std::vector<std::string> FilesHolding(const fs::path& root, const std::string& bytes) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Links are skipped, so a file is reported only under its own path.
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    if (Contents(entry.path()).find(bytes) != std::string::npos) {
      found.push_back(entry.path().lexically_relative(root).string());
    }
  }
  return found;
}

NameSwapper::NameSwapper(const std::string& a, const std::string& b, uid_t user, int max_exchanges,
                         double max_seconds) {
  // The counter lives in an anonymous shared mapping, so the child's increments are visible to the
  // parent after fork. When mmap fails, exchanges_ stays null and no child is started.
  void* shared =
      ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    ADD_FAILURE() << "mmap: " << errno;
    return;
  }
  exchanges_ = static_cast<int*>(shared);
  *exchanges_ = 0;
  // Taken before fork, so the child can tell whether the parent died before PR_SET_PDEATHSIG took
  // effect.
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  // The parent returns here. After a failed fork pid_ is negative, so Stop kills nothing.
  if (pid_ != 0) {
    if (pid_ < 0) ADD_FAILURE() << "fork: " << errno;
    return;
  }
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent-death signal only covers deaths after prctl; an earlier death shows as a changed
  // parent pid.
  if (::getppid() != parent) ::_exit(3);
  // User and group share one number, e.g. 65534 for kNobody. Groups and gid are dropped before
  // uid, because once the uid is not root they could no longer be changed; any failure exits with
  // 2.
  const gid_t group = user;
  if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
      ::setresuid(user, user, user) != 0) {
    ::_exit(2);
  }
  const auto end = Clock::now() + std::chrono::duration<double>(max_seconds);
  const timespec pause{0, 100'000};
  auto exchange = [&] {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
  };
  // made counts only exchanges that succeeded. A failed exchange just sleeps the 100 µs pause and
  // tries again.
  for (int made = 0; made < max_exchanges && Clock::now() < end;) {
    if (!IsLink(a) && !IsLink(b)) break;
    if (exchange()) {
      // The link went between the look and the exchange: the files moved
      // are the update's, and go back.
      if (!IsLink(a) && !IsLink(b)) {
        exchange();
        break;
      }
      // Published after each kept exchange, so Stop reads the count so far whenever it runs.
      __atomic_store_n(exchanges_, ++made, __ATOMIC_RELAXED);
    }
    ::nanosleep(&pause, nullptr);
  }
  ::_exit(0);
}

// Stop runs first because it reads the mapping that munmap removes.
NameSwapper::~NameSwapper() {
  Stop();
  if (exchanges_ != nullptr) ::munmap(exchanges_, sizeof(int));
}

// SIGKILL cannot be caught. waitpid is retried on EINTR so the child is reaped, and pid_ = -1
// makes a later Stop only read the count.
int NameSwapper::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  return exchanges_ != nullptr ? __atomic_load_n(exchanges_, __ATOMIC_RELAXED) : 0;
}

void PutBack(const std::string& at, const std::string& link) {
  // Nothing to do when `at` is no longer a link, or when link already holds one.
  if (!IsLink(at) || IsLink(link)) return;
  if (Exists(link)) {
    EXPECT_EQ(::renameat2(AT_FDCWD, at.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0)
        << at << ": " << errno;
  } else {
    EXPECT_EQ(::rename(at.c_str(), link.c_str()), 0) << at << ": " << errno;
  }
}

void ForeignInstallationTest::SetUp() {
  FaultFixture::SetUp();
  // GTEST_SKIP in SetUp skips the test body. The chmods let nobody pass through the test folder
  // and c.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to update another user's installation";
  // The owner reaches the installation, as on any machine.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir_.host("c").c_str(), 0755), 0);
  fs::create_directories(dir_.host("run"));
}

std::vector<ArchiveEntry> ForeignInstallationTest::SwapEntries() {
  std::vector<ArchiveEntry> entries = UsualEntries();
  // 56 extra files; file i is lines "line i\r\n" repeated to at least 1500 + 97·i bytes, e.g. 1500
  // for s0 and 6835 for s55.
  for (int i = 0; i < 56; ++i) {
    std::string content;
    while (content.size() < 1500 + 97u * i) content += "line " + std::to_string(i) + "\r\n";
    entries.push_back(PlacedInTurn(i, "s" + std::to_string(i) + ".dat", std::move(content)));
  }
  return entries;
}

void ForeignInstallationTest::MakeRunnablePackage(const std::vector<ArchiveEntry>& entries) {
  ResetForeignInstallation();
  // The tree is rebuilt from nothing, so files from an earlier call never enter the package.
  fs::remove_all(dir_.host("package-tree"));
  for (const ArchiveEntry& entry : entries) {
    dir_.WriteFile(
        "package-tree/set" + std::to_string(entry.set) + "/" + entry.folder + "/" + entry.name,
        entry.content);
  }
  package_ = dir_.host("package");
  std::string output;
  ASSERT_EQ(RunTefpack("build '" + dir_.host("package-tree") +
                           "' --image '" TEF5_291_PATH "' -o '" + package_ + "'",
                       &output),
            0)
      << output;
  // Lets a package started as another user execute the file.
  ASSERT_EQ(::chmod(package_.c_str(), 0755), 0);
  expected_ = ExpectedAfter(entries);
}

void ForeignInstallationTest::ResetForeignInstallation() {
  fs::remove_all(dir_.host("c/inst"));
  fs::remove_all(dir_.host("c/") + kScratchName);
  // A fresh installation of version "5-2.9.0" on C, with no scratch folder left over, then given
  // wholly to nobody.
  MakeInstallation("5-2.9.0", 0);
  GiveTree(dir_.host("c/inst"), kNobody);
}

pid_t ForeignInstallationTest::StartPackage(const std::string& drives,
                                            const std::vector<std::string>& arguments) const {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // Display variables are dropped, and TEF_DRIVES is dropped only when replaced; otherwise the
    // test's own drive table is inherited.
    if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        text.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
        (!drives.empty() && text.rfind("TEF_DRIVES=", 0) == 0)) {
      continue;
    }
    environment.push_back(text);
  }
  if (!drives.empty()) environment.push_back("TEF_DRIVES=" + drives);
  // env and argv point into strings in environment and args, which stay alive until the spawn or
  // exec is done.
  std::vector<char*> env;
  for (std::string& text : environment) env.push_back(text.data());
  env.push_back(nullptr);
  std::vector<std::string> args = {package_};
  for (const std::string& each : arguments) args.push_back(each);
  std::vector<char*> argv;
  for (std::string& text : args) argv.push_back(text.data());
  argv.push_back(nullptr);

  // A counter shared by every test in the process names the files 1.err, 2.err and so on, so two
  // runs never share one; standard output goes to the same name plus ".out".
  static int started = 0;
  const std::string err_file = dir_.host("run/" + std::to_string(++started) + ".err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (err_file + ".out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int spawned = 0;
  if (run_as_ == 0) {
    spawned = ::posix_spawn(&pid, package_.c_str(), &actions, nullptr, argv.data(), env.data());
  } else {
    // As the user itself: its ids all round, no groups of root's.
    pid = ::fork();
    // The files are opened while still root, then ids drop in the same order as in NameSwapper; a
    // failure exits with 127, which WaitPackage reports as the exit code.
    if (pid == 0) {
      const int out = ::open((err_file + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || ::fchown(out, run_as_, run_as_) != 0 ||
          ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
          ::setgroups(0, nullptr) != 0 || ::setresgid(run_as_, run_as_, run_as_) != 0 ||
          ::setresuid(run_as_, run_as_, run_as_) != 0) {
        ::_exit(127);
      }
      ::execve(package_.c_str(), argv.data(), env.data());
      ::_exit(127);
    }
    // posix_spawn returns its error number, while fork sets errno; both end up in spawned.
    spawned = pid < 0 ? errno : 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << package_ << ": " << spawned;
    return -1;
  }
  error_files_[pid] = err_file;
  return pid;
}

PackageResult ForeignInstallationTest::WaitPackage(pid_t pid, double seconds) const {
  PackageResult result;
  // A failed start (-1) gives a result with exit_code -1 and no output.
  if (pid <= 0) return result;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  // Polls every 2 ms. Past the deadline the child is killed and reaped; having died of a signal,
  // it keeps exit_code -1.
  for (;;) {
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) return result;
    if (Clock::now() > end) {
      ADD_FAILURE() << "the package ran longer than " << seconds << " s";
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  // Both outputs are read after the child has ended, so the files are complete.
  result.err = Contents(error_files_[pid]);
  result.out = Contents(error_files_[pid] + ".out");
  error_files_.erase(pid);
  return result;
}

Tree ForeignInstallationTest::Disk(std::set<std::string> excluded) const {
  // excluded is a copy, so the caller's set is untouched. Both drives' scratch folders and the run
  // outputs are left out of every picture.
  excluded.insert({std::string("c/") + kScratchName, std::string("d/") + kScratchName, "run"});
  return DiskPicture(dir_.path(), excluded);
}

}  // namespace tef::testing
