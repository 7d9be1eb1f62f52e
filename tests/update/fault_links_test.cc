// Links planted inside an installation that another user owns, at every
// name the update writes or creates, with the update run as root (as an
// administrator runs it): nothing outside the installation may change, and
// no product or configuration file may end up a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/cp1251.h"
#include "tests/update/fault_fixture.h"
#include "tests/support/planted_link.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

void ChownTree(const fs::path& root, uid_t owner) {
  ASSERT_EQ(::lchown(root.c_str(), owner, owner), 0);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), owner, owner), 0) << entry.path();
  }
}

class LinksTest : public FaultFixture {};

TEST_F(LinksTest, LinksAtNamesTheUpdateWritesAreReplacedNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the administrator";
  // Names below the installation: targets, the record's files, and the
  // staging names of some of them ("×" and the name without its first
  // character, which for "жук.lbn" is two bytes on the host).
  const char* const names[] = {
      "EXE/tef.exe",
      "Doc/readme.txt",
      "Cfg/forms.tef",
      "Cfg/cfg.tef",
      "Rus/Etalon/cfg.tef",
      "Ukr/Etalon/cfg.tef",
      "EXE/\xC3\x97"
      "ef.exe",
      "Cfg/\xC3\x97"
      "fg.tef",
      "Rus/Etalon/\xC3\x97"
      "fg.tef",
      "Rus/LBN/\xC3\x97.lbn",
      "Rus/LBN/\xC3\x97ук.lbn",
  };
  std::vector<ArchiveEntry> entries = UsualEntries();
  entries.push_back({4, "LBN", "жук.lbn"_w, "beetle"});
  const std::string package = Prepare(entries);
  for (const char* name : names) {
    for (const PlantedLink::Kind kind : PlantedLink::kAll) {
      SCOPED_TRACE(std::string(name) + ": " + PlantedLink::Describe(kind));
      ResetInstallation();
      ChownTree(dir_.host("c/inst"), kNobody);
      const std::string planted = dir_.host("c/inst/") + name;
      // What a link leads to lies outside and holds a valid record, so a
      // link at the configuration file's name passes the folder check; a
      // file there is root-only.
      fs::remove_all(dir_.host("c/outside/elsewhere"));
      const PlantedLink link(kind, planted, dir_.host("c/outside/elsewhere"),
                             initial_.at("Cfg/cfg.tef"));
      const bool to_file =
          kind == PlantedLink::Kind::kToFile || kind == PlantedLink::Kind::kHardLink;
      if (to_file) {
        ASSERT_EQ(::chmod(link.outside().c_str(), 0600), 0);
      }
      const Tree outside = Outside();
      const Outcome run = RunChild(package);
      EXPECT_TRUE(Outside() == outside) << "changed outside: " << Differing(Outside(), outside);
      struct stat st;
      if (to_file) {
        ASSERT_EQ(::stat(link.outside().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_nlink, kind == PlantedLink::Kind::kHardLink && !run.completed ? 2u : 1u);
      }
      if (!run.completed) {
        // A configuration file that is no record, or one the owner cannot
        // read, stops the update; so does a target that is the root's file
        // under another name, which the owner may not replace.
        const bool staging = std::string(name).find("\xC3\x97") != std::string::npos;
        EXPECT_TRUE(std::string(name) == "Cfg/cfg.tef" ||
                    (kind == PlantedLink::Kind::kHardLink && !staging))
            << run.Shown();
        continue;
      }
      EXPECT_TRUE(Installation() == expected_)
          << "differing: " << Differing(Installation(), expected_);
      for (const auto& [path, bytes] : expected_) {
        ASSERT_EQ(::lstat(dir_.host("c/inst/" + path).c_str(), &st), 0) << path;
        EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1) << path << " is a link";
      }
      // A replaced file keeps its owner.
      ASSERT_EQ(::lstat(dir_.host("c/inst/Doc/readme.txt").c_str(), &st), 0);
      if (std::string(name) != "Doc/readme.txt") {
        EXPECT_EQ(st.st_uid, kNobody);
      }
      if (expected_.count(name) == 0) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
      }
    }
  }
}

}  // namespace
}  // namespace tef::testing
