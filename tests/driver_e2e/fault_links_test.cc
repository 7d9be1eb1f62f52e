// Links planted inside an installation that another user owns, at every
// name the update writes or creates, with the update run as root (as an
// administrator runs it): nothing outside the installation may change, and
// no product or configuration file may end up a link.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/driver_e2e/fault_fixture.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

enum class Kind { kSymlinkToFile, kSymlinkToMissing, kSymlinkToFolder, kHardLink };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kSymlinkToFile:
      return "symbolic link to a root-only file";
    case Kind::kSymlinkToMissing:
      return "symbolic link to a missing path";
    case Kind::kSymlinkToFolder:
      return "symbolic link to a folder";
    case Kind::kHardLink:
      return "hard link to a root-only file";
  }
  return "";
}

void ChownTree(const fs::path& root, uid_t owner) {
  ASSERT_EQ(::lchown(root.c_str(), owner, owner), 0);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), owner, owner), 0) << entry.path();
  }
}

class LinksTest : public FaultFixture {};

TEST_F(LinksTest, LinksAtNamesTheUpdateWritesAreReplacedNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the administrator";
  // A root-only file outside that holds a valid record, so a link to it at
  // the configuration file's name passes the folder check.
  const std::string secret = dir_.host("c/outside/secret");
  // Names below the installation: targets, the record's files, and the
  // staging names of some of them ("×" and the name without its first
  // character).
  const char* const names[] = {
      "EXE/tef.exe",        "Doc/readme.txt",     "Cfg/forms.tef",
      "Cfg/cfg.tef",        "Rus/Etalon/cfg.tef", "Ukr/Etalon/cfg.tef",
      "EXE/\xC3\x97" "ef.exe", "Cfg/\xC3\x97" "fg.tef", "Rus/Etalon/\xC3\x97" "fg.tef",
      "Rus/LBN/\xC3\x97.lbn",
  };
  const Kind kinds[] = {Kind::kSymlinkToFile, Kind::kSymlinkToMissing, Kind::kSymlinkToFolder,
                        Kind::kHardLink};
  fs::create_directories(dir_.host("c/outside/folder"));
  dir_.WriteFile("c/outside/folder/inside", "in the folder");
  const std::string package = Prepare(UsualEntries());
  dir_.WriteFile("c/outside/secret", initial_.at("Cfg/cfg.tef"));
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  for (const char* name : names) {
    for (const Kind kind : kinds) {
      SCOPED_TRACE(std::string(name) + ": " + KindName(kind));
      ResetInstallation();
      ChownTree(dir_.host("c/inst"), kNobody);
      const std::string planted = dir_.host("c/inst/") + name;
      fs::remove(planted);
      switch (kind) {
        case Kind::kSymlinkToFile:
          fs::create_symlink(secret, planted);
          break;
        case Kind::kSymlinkToMissing:
          fs::create_symlink(dir_.host("c/outside/missing"), planted);
          break;
        case Kind::kSymlinkToFolder:
          fs::create_symlink(dir_.host("c/outside/folder"), planted);
          break;
        case Kind::kHardLink:
          fs::create_hard_link(secret, planted);
          break;
      }
      const Tree outside = Outside();
      const Outcome run = RunChild(package);
      EXPECT_TRUE(Outside() == outside) << "changed outside: " << Differing(Outside(), outside);
      struct stat st;
      ASSERT_EQ(::stat(secret.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u);
      EXPECT_EQ(st.st_nlink, kind == Kind::kHardLink && !run.completed ? 2u : 1u);
      if (!run.completed) {
        // Only a configuration file that is no record stops the update.
        EXPECT_EQ(std::string(name), "Cfg/cfg.tef") << run.Shown();
        continue;
      }
      EXPECT_TRUE(Installation() == expected_) << "differing: " << Differing(Installation(), expected_);
      for (const auto& [path, bytes] : expected_) {
        ASSERT_EQ(::lstat(dir_.host("c/inst/" + path).c_str(), &st), 0) << path;
        EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1) << path << " is a link";
      }
      // A replaced file keeps its owner.
      ASSERT_EQ(::lstat(dir_.host("c/inst/Doc/readme.txt").c_str(), &st), 0);
      if (std::string(name) != "Doc/readme.txt") EXPECT_EQ(st.st_uid, kNobody);
      if (expected_.count(name) == 0) EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
    }
  }
}

}  // namespace
}  // namespace tef::testing
