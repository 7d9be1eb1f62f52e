// Root updates an installation that belongs to another user: links the
// owner planted at the installation's folders lead only to the owner's own
// folders, every
// entry stays the owner's whatever root's umask, a file the owner could not
// write stops the update before anything changes, and two runs on one
// installation never both write, whatever drives their scratch folders are
// on.
#include "tests/update/foreign_installation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "update/scratch.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Whether text (UTF-8) is in Russian and names the installation's
// folder or file relative (spelled with "/", any case, shown with "\").
bool NamesInRussian(const std::string& text, std::string relative) {
  std::replace(relative.begin(), relative.end(), '/', '\\');
  const bool cyrillic = text.find('\xD0') != std::string::npos;
  return cyrillic && Lower(text).find(Lower("inst\\" + relative)) != std::string::npos;
}

using ForeignInstallation = ForeignInstallationTest;

TEST_F(ForeignInstallation, TheOwnersLinksAtTheFoldersLeadOnlyToTheOwnersOwn) {
  MakeRunnablePackage(UsualEntries());
  const char* const folders[] = {"Cfg",        "EXE", "Doc",     "Rus",       "Rus/LBN",
                                 "Rus/Etalon", "Ukr", "Ukr/LBN", "Ukr/Etalon"};
  const struct {
    const char* name;
    const char* parent;
    uid_t owner;
  } places[] = {{"to a folder of root's", "c/admin", 0},
                {"to a folder of the owner's own", "c/owner", kNobody}};
  for (const char* folder : folders) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(folder) + ", " + place.name);
      fs::remove_all(dir_.host(place.parent));
      ResetForeignInstallation();
      // The owner moves the folder, with what it holds, elsewhere, and puts
      // a link to it in its place.
      std::string flat = folder;
      std::replace(flat.begin(), flat.end(), '/', '-');
      const std::string moved = dir_.host(std::string(place.parent) + "/" + flat);
      fs::create_directories(dir_.host(place.parent));
      fs::rename(dir_.host("c/inst/") + folder, moved);
      GiveTree(dir_.host(place.parent), place.owner);
      fs::create_directory_symlink(moved, dir_.host("c/inst/") + folder);
      ASSERT_EQ(::lchown(dir_.host("c/inst/").append(folder).c_str(), kNobody, kNobody), 0);
      const Tree before = Disk();

      const PackageResult run = RunPackage();
      if (place.owner == kNobody) {
        // The owner's link to the owner's folder: the update goes there.
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(fs::is_symlink(dir_.host("c/inst/") + folder));
        const Tree now = FollowedTree(dir_.host("c/inst"));
        EXPECT_TRUE(now == expected_) << Differing(now, expected_);
        continue;
      }
      EXPECT_EQ(run.exit_code, 3) << run.err;
      EXPECT_TRUE(NamesInRussian(run.err, folder)) << run.err;
      const Tree after = Disk();
      EXPECT_TRUE(after == before) << "changed: " << Changes(before, after);
    }
  }
}

TEST_F(ForeignInstallation, EveryEntryIsTheOwnersWhateverRootsUmask) {
  MakeRunnablePackage(UsualEntries());
  ResetForeignInstallation();
  // A replaced file keeps its permissions, but never set-id bits.
  ASSERT_EQ(::chmod(dir_.host("c/inst/EXE/tef.exe").c_str(), 06755), 0);
  const mode_t umask_before = ::umask(077);
  const PackageResult run = RunPackage();
  ::umask(umask_before);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Installation() == expected_) << Differing(Installation(), expected_);
  const fs::path root = dir_.host("c/inst");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = entry.path().lexically_relative(root).string();
    struct stat st;
    ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0) << relative;
    EXPECT_TRUE(st.st_uid == kNobody && st.st_gid == kNobody)
        << relative << " belongs to " << st.st_uid << ":" << st.st_gid;
    if (!S_ISREG(st.st_mode)) continue;
    EXPECT_EQ(st.st_mode & 0600, 0600u) << relative << std::oct << " has mode " << st.st_mode;
    if (initial_.count(relative) == 0) {
      EXPECT_EQ(st.st_mode & 07777, 0644u) << relative << std::oct << " has mode " << st.st_mode;
    }
    if (relative == "EXE/tef.exe") {
      EXPECT_EQ(st.st_mode & 07777, 0755u) << relative << std::oct << " has mode " << st.st_mode;
    }
  }
}

TEST_F(ForeignInstallation, AFileTheOwnerCannotWriteStopsTheUpdateBeforeAnyChange) {
  MakeRunnablePackage(UsualEntries());
  ResetForeignInstallation();
  ASSERT_EQ(::lchown(dir_.host("c/inst/Doc/readme.txt").c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(dir_.host("c/inst/Doc/readme.txt").c_str(), 0644), 0);
  const Tree before = Disk();
  const PackageResult run = RunPackage();
  EXPECT_EQ(run.exit_code, 11) << run.err;
  EXPECT_TRUE(NamesInRussian(run.err, "Doc/readme.txt")) << run.err;
  const Tree after = Disk();
  EXPECT_TRUE(after == before) << "changed: " << Changes(before, after);
}

// The run holds still once it has marked the record "update under way":
// it has accepted the installation and is writing into it. False when it
// ended first.
bool StopWhenMarked(pid_t pid, const std::string& cfg, const std::string& marked) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto is_marked = [&] {
    char head[4];
    const int fd = ::open(cfg.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool read = ::pread(fd, head, sizeof head, 0) == sizeof head;
    ::close(fd);
    return read && marked.compare(0, 4, head, 4) == 0;
  };
  while (std::chrono::steady_clock::now() < end) {
    siginfo_t ended{};
    if (::waitid(P_PID, pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid) {
      return false;
    }
    if (is_marked()) {
      int status = 0;
      ::kill(pid, SIGSTOP);
      ::waitpid(pid, &status, WUNTRACED);
      if (is_marked()) return true;
      ::kill(pid, SIGCONT);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

TEST_F(ForeignInstallation, TwoRunsWithScratchOnDifferentDrivesNeverBothWrite) {
  MakeRunnablePackage(SwapEntries());
  fs::create_directories(dir_.host("d"));
  // The first run's only fixed drive holds the installation; the second
  // sees that drive as a network one and unpacks on a drive of its own.
  const std::string first_drives = "C=fixed:" + dir_.host("c");
  const std::string second_drives = "C=remote:" + dir_.host("c") + ";D=fixed:" + dir_.host("d");
  const std::string cfg = dir_.host("c/inst/Cfg/cfg.tef");
  pid_t first = -1;
  for (int attempt = 0; attempt < 5 && first < 0; ++attempt) {
    ResetForeignInstallation();
    const pid_t started = StartPackage(first_drives);
    if (StopWhenMarked(started, cfg, Marked(initial_.at("Cfg/cfg.tef")))) {
      first = started;
    } else {
      WaitPackage(started);
    }
  }
  ASSERT_GT(first, 0) << "the first run was never caught writing";

  const Tree during = Disk();
  const PackageResult second = WaitPackage(StartPackage(second_drives), 30);
  const Tree after_second = Disk();
  ::kill(first, SIGCONT);
  const PackageResult first_result = WaitPackage(first);

  EXPECT_EQ(second.exit_code, 7) << second.err;
  EXPECT_TRUE(after_second == during) << "the second run changed " << Changes(during, after_second);
  EXPECT_EQ(first_result.exit_code, 0) << first_result.err;
  EXPECT_TRUE(Installation() == expected_) << Differing(Installation(), expected_);
  for (const char* drive : {"c/", "d/"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.host(drive) + kScratchName))) << drive;
  }
}

}  // namespace
}  // namespace tef::testing
