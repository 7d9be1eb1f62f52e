/*
 * Tests HeldTree, which opens a host folder as its root and then resolves relative names, written
 * in CP1251 with backslashes between levels, to host files and folders in any letter case. The
 * tests show four things. The first lookup of a name fixes which host spelling it stands for. A
 * folder opened once stays in use however its path changes later. Links are followed only under
 * owner rules. Anything that is not a regular file, or a name that cannot be valid, is refused
 * with a specific errno.
 */
#include "platform/held_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/cp1251.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

namespace fs = std::filesystem;
using tef::testing::TempDir;

// 64 bytes is enough for every content used here; a failed read, which returns a negative count,
// gives an empty string.
std::string ReadAll(OsFile file) {
  std::string bytes(64, '\0');
  const std::int64_t got = file.ReadFully(bytes.data(), bytes.size());
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

class HeldTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("tree/Cfg/Cfg.tef", "record");
    dir_.WriteFile("tree/Rus/LBN/a.lbn", "lbn");
    dir_.WriteFile("tree/Рус/Файл.txt", "cyrillic");
    dir_.WriteFile("outside/Cfg.tef", "outside");
    // If the tree cannot be opened, the ASSERT stops the test before any case runs.
    ASSERT_TRUE(tree_.Open(dir_.host("tree"), "C:\\tree\\"));
  }

  TempDir dir_;
  HeldTree tree_;
};

TEST_F(HeldTreeTest, NamesAreFoundInAnyLetterCase) {
  const struct {
    const char* relative;  // UTF-8
    const char* content;
  } cases[] = {
      {"Cfg\\Cfg.tef", "record"},
      {"CFG\\cfg.TEF", "record"},
      {"rus\\lbn\\A.LBN", "lbn"},
      {"рус\\ФАЙЛ.TXT", "cyrillic"},
  };
  for (const auto& c : cases) {
    std::string relative;
    // The UTF-8 case text is converted to CP1251 before the tree is asked.
    ASSERT_TRUE(Utf8ToCp1251(c.relative, &relative));
    EXPECT_EQ(ReadAll(tree_.OpenFile(relative)), c.content) << c.relative;
    EXPECT_TRUE(tree_.FileExists(relative)) << c.relative;
  }
  std::string host_name;
  // HostName returns the spelling on disk for a name asked in any case.
  ASSERT_TRUE(tree_.HostName("cfg", "CFG.TEF", &host_name));
  EXPECT_EQ(host_name, "Cfg.tef");
}

TEST_F(HeldTreeTest, AnAbsentNameKeepsItsSpellingAndItsCaseVariantsFollowIt) {
  std::string host_name;
  // An absent name keeps the spelling it was first asked in, so the later "NEW.TEF" maps to
  // New.tef as well; asking creates no file.
  ASSERT_TRUE(tree_.HostName("Cfg", "New.tef", &host_name));
  EXPECT_EQ(host_name, "New.tef");
  ASSERT_TRUE(tree_.HostName("Cfg", "NEW.TEF", &host_name));
  EXPECT_EQ(host_name, "New.tef");
  EXPECT_FALSE(tree_.FileExists("Cfg\\New.tef"));
}

TEST_F(HeldTreeTest, LinksBelowTheRootAreFollowedOnlyUnderTheOwnersRules) {
  fs::create_directory_symlink(dir_.host("outside"), dir_.host("tree/Linked"));
  fs::create_symlink(dir_.host("outside/Cfg.tef"), dir_.host("tree/Cfg/linked.tef"));
  // Links of the tree's owner to what that owner owns lead there.
  EXPECT_GE(tree_.OpenFolder("Linked"), 0);
  EXPECT_EQ(ReadAll(tree_.OpenFile("Linked\\Cfg.tef")), "outside");
  EXPECT_EQ(ReadAll(tree_.OpenFile("Cfg\\linked.tef")), "outside");
  EXPECT_TRUE(tree_.FileExists("Cfg\\linked.tef"));
  // Changing owners needs root, so the rest is skipped for other users.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the tree to users";
  // The same of a user's: the user's link to what another user owns leads
  // nowhere.
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
    // Every entry, links included (through lchown), goes to one user id, and the tree is reopened
    // to see it.
    ASSERT_EQ(::lchown(entry.path().c_str(), 64101, 64101), 0);
  }
  ASSERT_TRUE(tree_.Open(dir_.host("tree"), "C:\\tree\\"));
  EXPECT_EQ(ReadAll(tree_.OpenFile("Cfg\\linked.tef")), "outside");
  // (In a folder of root's, so that only the link's owner decides.)
  ASSERT_EQ(::chown(dir_.host("outside").c_str(), 0, 0), 0);
  ASSERT_EQ(::chown(dir_.host("outside/Cfg.tef").c_str(), 64102, 64102), 0);
  // Once the link's owner differs from the target's owner, the link is refused with EPERM, and
  // refusal() reports where the chase stopped.
  EXPECT_FALSE(tree_.OpenFile("Cfg\\linked.tef").valid());
  EXPECT_EQ(errno, EPERM);
  EXPECT_TRUE(tree_.refused());
  EXPECT_EQ(tree_.refusal().stop, ChaseStop::kLinkTarget);
  EXPECT_FALSE(tree_.FileExists("Cfg\\linked.tef"));
}

TEST_F(HeldTreeTest, TheFirstLookupOfANameDecidesItsSpelling) {
  dir_.WriteFile("tree/Cfg/cfg.tef", "second spelling");
  // "Cfg\\Cfg.tef" is looked up first, so from now on even the exact spelling of the other file,
  // cfg.tef, reads "record".
  EXPECT_EQ(ReadAll(tree_.OpenFile("Cfg\\Cfg.tef")), "record");
  // Every spelling now names the file first looked up, the other's exact
  // one too.
  EXPECT_EQ(ReadAll(tree_.OpenFile("Cfg\\cfg.tef")), "record");
  std::string host_name;
  ASSERT_TRUE(tree_.HostName("Cfg", "cfg.tef", &host_name));
  EXPECT_EQ(host_name, "Cfg.tef");
}

TEST_F(HeldTreeTest, AFolderOpenedOnceIsUsedWhereverItsNameNowLeads) {
  const int held = tree_.OpenFolder("Rus\\LBN");
  ASSERT_GE(held, 0);
  // The folder goes elsewhere and a link to the outside takes its name.
  fs::rename(dir_.host("tree/Rus/LBN"), dir_.host("moved"));
  fs::create_directory_symlink(dir_.host("outside"), dir_.host("tree/Rus/LBN"));
  // The folder descriptor opened earlier is returned again, so the rename and the new link in its
  // place change nothing it reads.
  EXPECT_EQ(tree_.OpenFolder("RUS\\lbn"), held);
  EXPECT_EQ(ReadAll(tree_.OpenFile("Rus\\LBN\\a.lbn")), "lbn");
  // So is the root, whatever its path names now.
  fs::rename(dir_.host("tree"), dir_.host("tree.old"));
  fs::create_directory_symlink(dir_.host("outside"), dir_.host("tree"));
  // The root is held in the same way, so a link now standing at the root's path leads nowhere new.
  EXPECT_EQ(ReadAll(tree_.OpenFile("Cfg\\Cfg.tef")), "record");
}

TEST_F(HeldTreeTest, RefusesWhatIsNoRegularFileOrNoValidName) {
  ASSERT_EQ(::mkfifo(dir_.host("tree/Cfg/fifo").c_str(), 0600), 0);
  EXPECT_FALSE(tree_.OpenFile("Cfg\\fifo").valid());
  // A folder asked for as a file gives EISDIR, "*" in a name gives EINVAL, and a 256-character
  // name gives ENAMETOOLONG.
  EXPECT_FALSE(tree_.OpenFile("Cfg").valid());
  EXPECT_EQ(errno, EISDIR);
  std::string host_name;
  EXPECT_FALSE(tree_.HostName("Cfg", "a*b", &host_name));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(tree_.HostName("Cfg", std::string(256, 'n'), &host_name));
  EXPECT_EQ(errno, ENAMETOOLONG);
}

}  // namespace
}  // namespace tef::platform
