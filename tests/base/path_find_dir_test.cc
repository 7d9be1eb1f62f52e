/*
 * Checks flFindDir, flCurrDir and SPath::FindDirTop against a real temporary tree. Each test
 * changes the platform's current folder, looks up a folder name, and compares the returned
 * program-style path, which ends in "\". The fixture saves the current folder before any test
 * changes it and restores it afterwards, so tests can move about freely. Overlong current folders
 * and result paths probe the 260-character limit and show that nothing is written past the
 * caller's buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>

#include "base/fl_path.h"
#include "base/sd_path.h"
#include "base/spath.h"
#include "messages/errors.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "tests/support/raises.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

// A temporary tree, entered through the platform's current folder; the
// previous current folder is restored afterwards.
//
//   <root>/Target/
//   <root>/Base/Level1/Level2/
//   <root>/Base/Level1/Inner/
class FindDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything changes the current folder, for TearDown to restore.
    ASSERT_TRUE(platform::ToProgramPath(platform::CurrentHostFolder(), &saved_));
    for (const char* folder : {"Target", "Base/Level1/Level2", "Base/Level1/Inner"}) {
      std::filesystem::create_directories(tmp_.path() / folder);
    }
    ASSERT_TRUE(platform::ToProgramPath(tmp_.host(), &root_));
  }

  void TearDown() override { EXPECT_TRUE(platform::SetCurrentFolder(saved_)) << saved_; }

  void Enter(const std::string& relative_host) {
    std::string program;
    ASSERT_TRUE(platform::ToProgramPath(tmp_.host(relative_host), &program));
    ASSERT_TRUE(platform::SetCurrentFolder(program)) << program;
  }

  std::string FindDir(const char* name) {
    // The buffer starts as "untouched", so a failed search is seen to write an empty string. The
    // returned length must always match the text actually written.
    char out[kPathBufferSize] = "untouched";
    const int length = flFindDir(out, name);
    EXPECT_EQ(length, static_cast<int>(std::string(out).size())) << (name ? name : "(null)");
    return out;
  }

  testing::TempDir tmp_;
  std::string saved_;
  std::string root_;  // program path of the tree's root, without the "\"
};

TEST_F(FindDirTest, FindsFolderUpwardInAnyCase) {
  Enter("Base/Level1/Level2");
  // The folder is found by looking from the current folder through its parents. The result keeps
  // the case the caller typed, may span several levels, and ends with exactly one "\" even when
  // the name already has one.
  EXPECT_EQ(FindDir("TARGET"), root_ + "\\TARGET\\");
  EXPECT_EQ(FindDir("target\\"), root_ + "\\target\\");
  EXPECT_EQ(FindDir("Base\\Level1\\Inner"), root_ + "\\Base\\Level1\\Inner\\");
  // "inner" is found from Level2 because the search also looks inside the parents of the current
  // folder, here Level1.
  EXPECT_EQ(FindDir("inner"), root_ + "\\Base\\Level1\\inner\\");
}

TEST_F(FindDirTest, CurrentFolderComesFirst) {
  std::filesystem::create_directories(tmp_.path() / "Base/Level1/Level2/Target");
  Enter("Base/Level1/Level2");
  EXPECT_EQ(FindDir("Target"), root_ + "\\Base\\Level1\\Level2\\Target\\");
}

TEST_F(FindDirTest, MissingFolderGivesZero) {
  Enter("Base/Level1");
  // A missing name, or a name that is a file rather than a folder, gives an empty result and
  // length 0.
  EXPECT_EQ(FindDir("No such folder 7f3a"), "");
  tmp_.WriteFile("Base/Plain", "a file, not a folder");
  EXPECT_EQ(FindDir("Plain"), "");
}

TEST_F(FindDirTest, NullNameGivesCurrentFolder) {
  Enter("Base");
  EXPECT_EQ(FindDir(nullptr), root_ + "\\Base\\");
}

TEST_F(FindDirTest, NullBufferRaisesLibraryMessageOne) {
  // With no buffer, the call raises TZExcept with this code and empty text instead of returning.
  EXPECT_RAISES_TEXT(flFindDir(nullptr, "Target"), TZExcept, 0xE4000001u, "");
}

// Enters a folder below <root>/Long whose program text has exactly `length`
// characters (more than kMaxPath is reached through relative steps).
void EnterFolderOfLength(const std::string& root, std::size_t length) {
  std::string program = root + "\\Long";
  ASSERT_TRUE(platform::SetCurrentFolder(program));
  while (program.size() < length) {
    // Each step adds "\" and a name; never leave a single character to go.
    const std::size_t left = length - program.size();
    // Long steps take at most 100 characters and always leave at least two, since a step needs "\"
    // plus one name character. With 150 left, a step of 100 leaves 49, and a last step of 48 ends
    // exactly on length.
    const std::size_t name = left > 101 ? std::min<std::size_t>(100, left - 3) : left - 1;
    ASSERT_GT(name, 0u) << "cannot reach " << length;
    const std::string step(name, 'L');
    // The folder is made through the host path and entered by its relative name, because the full
    // program path may be too long to use.
    std::filesystem::create_directory(platform::CurrentHostFolder() + "/" + step);
    ASSERT_TRUE(platform::SetCurrentFolder(step));
    program += "\\" + step;
  }
}

TEST_F(FindDirTest, CurrentFolderTooLongRaises) {
  std::filesystem::create_directory(tmp_.path() / "Long");
  for (std::size_t length : {std::size_t{kMaxPath}, std::size_t{kMaxPath + 40}}) {
    EnterFolderOfLength(root_, length);
    char out[kPathBufferSize + 16];
    // Filling past kPathBufferSize with 0x7F lets the loop below show that the raise wrote nothing
    // beyond the buffer.
    std::fill(std::begin(out), std::end(out), '\x7F');
    // flFindDir raises even at exactly kMaxPath, a length at which flCurrDir still succeeds.
    EXPECT_RAISES_TEXT(flFindDir(out, "Target"), TZExcept, ENAMETOOLONG, "(GetCurrentDir)")
        << length;
    for (int i = kPathBufferSize; i < kPathBufferSize + 16; ++i) {
      EXPECT_EQ(out[i], '\x7F') << length;
    }
    // A 260-character folder is still a current folder; a longer one is not.
    EXPECT_EQ(flCurrDir(out), length == kMaxPath ? kMaxPath : 0) << length;
  }
}

TEST_F(FindDirTest, FoldersPastTheLimitAreNotTried) {
  // The current folder "<root>\Deep" holds a folder whose result text has
  // exactly 260 characters, and one whose text would have 261.
  const std::string deep = root_ + "\\Deep";
  // The result is deep, "\", the name and "\", so fits makes that total exactly kMaxPath; one more
  // name character goes over.
  const std::size_t fits = kMaxPath - deep.size() - 2;
  std::filesystem::create_directories(tmp_.path() / "Deep" / std::string(fits, 'F'));
  std::filesystem::create_directories(tmp_.path() / "Deep" / std::string(fits + 1, 'X'));
  Enter("Deep");
  EXPECT_EQ(FindDir(std::string(fits, 'F').c_str()), deep + "\\" + std::string(fits, 'F') + "\\");
  // A folder whose result would pass 260 characters is skipped, so a folder that exists still
  // gives an empty result.
  EXPECT_EQ(FindDir(std::string(fits + 1, 'X').c_str()), "");
}

TEST_F(FindDirTest, CurrDirIsUpperCase) {
  std::filesystem::create_directories(tmp_.path() / "Папка Ёж");
  Enter("Папка Ёж");
  char out[kPathBufferSize];
  // The folder text comes back upper-cased character by character, with the same length as the
  // platform's current folder.
  const int length = flCurrDir(out);
  const std::string folder(out, length);
  const std::string current = platform::GetCurrentFolder();
  ASSERT_EQ(folder.size(), current.size());
  EXPECT_EQ(folder.substr(folder.size() - 9), "\\ПАПКА ЁЖ"_w);
  for (std::size_t i = 0; i < folder.size(); ++i) {
    const auto c = static_cast<unsigned char>(folder[i]);
    EXPECT_EQ(Cp1251Upper(c), c) << "position " << i << " of " << folder;
    EXPECT_EQ(Cp1251Upper(static_cast<unsigned char>(current[i])), c) << "position " << i;
  }
  // The string form returns the same text, and a null buffer gives 0.
  EXPECT_EQ(flCurrDir(), folder);
  EXPECT_EQ(flCurrDir(nullptr), 0);
}

TEST_F(FindDirTest, FindDirTopKeepsNameAndExtension) {
  Enter("Base/Level1/Level2");
  SPath path;
  path = "C:\\OLD\\DATA.DAT";
  const std::string found = root_ + "\\target\\";
  EXPECT_EQ(path.FindDirTop("target"), static_cast<int>(found.size()));
  // FindDirTop replaces the folder part of the path with the found folder and keeps the name and
  // extension.
  EXPECT_EQ(std::string(path.Text()), found + "DATA.DAT");

  // The second argument limits how many characters of the name are used, so only "Target" is
  // looked up.
  EXPECT_EQ(path.FindDirTop("TargetXYZ", 6), static_cast<int>(found.size()));
  EXPECT_EQ(std::string(path.Text()), root_ + "\\Target\\DATA.DAT");

  // An empty or null name returns 0 and leaves the path as it was, whereas a failed search empties
  // it.
  EXPECT_EQ(path.FindDirTop(""), 0);
  EXPECT_EQ(path.FindDirTop(nullptr), 0);
  EXPECT_EQ(std::string(path.Text()), root_ + "\\Target\\DATA.DAT");

  EXPECT_EQ(path.FindDirTop("No such folder 7f3a"), 0);
  EXPECT_STREQ(path.Text(), "");
  EXPECT_EQ(path.FindDirTop(std::string(300, 'N').c_str()), 0);
}

}  // namespace
}  // namespace tef
