/*
 * Tests Folder, FolderListing and RemoveChildFolder, which work on folders held open rather than
 * on drive paths. A Folder is opened either by host path or as a named child of another open
 * Folder. A FolderListing is started on a Folder; each Next step then offers an entry's host name
 * and kind, and Query fills in its EntryData. The tests check which entries are shown and as what,
 * which ones a walk may enter, where mounts stop the walk, the three results of Find, and that
 * removal checks the name still leads to the folder held.
 */
#include "platform/folder_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

namespace fs = std::filesystem;
using tef::testing::TempDir;

// What the listing showed of one entry.
struct Shown {
  EntryKind kind;
  EntryData data;
};

// Each shown entry is stored under its host name, and Query must succeed for every one of them.
std::map<std::string, Shown> ListAll(const Folder& folder) {
  std::map<std::string, Shown> shown;
  FolderListing listing;
  for (listing.Start(folder); listing.Next();) {
    Shown entry{listing.kind(), {}};
    EXPECT_TRUE(listing.Query(&entry.data)) << listing.host_name();
    shown[listing.host_name()] = entry;
  }
  // A listing that ends normally leaves errno at 0, unlike FileFind, which ends with ENOENT.
  EXPECT_EQ(errno, 0);
  return shown;
}

// Every kind of entry against the one rule: what is shown, as what, and
// whether a walk may step into it.
TEST(FolderWalkTest, EachKindOfEntryUnderTheRule) {
  TempDir dir;
  dir.WriteFile("t/file", "12345");
  dir.WriteFile("t/sub/inner", "i");
  dir.WriteFile("t/.hidden/x", "x");
  dir.WriteFile("outside/secret", "s");
  fs::create_directory_symlink(dir.path() / "outside", dir.path() / "t/to_folder");
  fs::create_symlink(dir.path() / "t/file", dir.path() / "t/to_file");
  fs::create_symlink(dir.path() / "t/none", dir.path() / "t/dangling");
  ASSERT_EQ(mkfifo(dir.host("t/fifo").c_str(), 0600), 0);
  dir.WriteFile("t/a:b/x", "x");  // no program name

  struct Case {
    const char* name;
    bool shown;
    EntryKind kind;
    std::uint32_t attributes;
    std::int64_t size;
    int open_error;  // 0: the walk may step in; -1: not tried
  };
  // Only real folders can be entered. Every link, including to_folder, which leads out to
  // outside/secret, is refused with ENOTDIR, as is the fifo, which is not shown at all. "a:b" is
  // never tried.
  const Case cases[] = {
      {"file", true, EntryKind::kFile, kAttrArchive, 5, ENOTDIR},
      {"sub", true, EntryKind::kFolder, kAttrDirectory, 0, 0},
      {".hidden", true, EntryKind::kFolder, kAttrDirectory | kAttrHidden, 0, 0},
      {"to_file", true, EntryKind::kLink, kAttrArchive, 5, ENOTDIR},
      {"to_folder", true, EntryKind::kLink, kAttrReparsePoint, 0, ENOTDIR},
      {"dangling", true, EntryKind::kLink, kAttrReparsePoint, 0, ENOTDIR},
      {"fifo", false, EntryKind::kFile, 0, 0, ENOTDIR},
      {"a:b", false, EntryKind::kFile, 0, 0, -1},
  };

  Folder folder;
  ASSERT_TRUE(folder.OpenPath(dir.host("t")));
  const std::map<std::string, Shown> shown = ListAll(folder);
  // Six of the eight cases are shown, all but the fifo and "a:b".
  EXPECT_EQ(shown.size(), 6u);
  for (const Case& c : cases) {
    const auto it = shown.find(c.name);
    ASSERT_EQ(it != shown.end(), c.shown) << c.name;
    if (c.shown) {
      EXPECT_EQ(it->second.kind, c.kind) << c.name;
      EXPECT_EQ(it->second.data.attributes, c.attributes) << c.name;
      EXPECT_EQ(it->second.data.size, c.size) << c.name;
    }
    if (c.open_error < 0) continue;
    Folder child;
    // errno is cleared so that a successful OpenChild can be checked to leave it at 0.
    errno = 0;
    EXPECT_EQ(child.OpenChild(folder, c.name), c.open_error == 0) << c.name;
    EXPECT_EQ(errno, c.open_error) << c.name;
  }
}

// Another filesystem inside the folder is neither listed nor entered.
TEST(FolderWalkTest, MountPointsAreNeitherListedNorEntered) {
  Folder root;
  ASSERT_TRUE(root.OpenPath("/"));
  const std::map<std::string, Shown> shown = ListAll(root);
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(shown.count("proc"), 0u);
  Folder proc;
  // A mounted filesystem cannot be entered: OpenChild refuses proc with EXDEV.
  EXPECT_FALSE(proc.OpenChild(root, "proc"));
  EXPECT_EQ(errno, EXDEV);
}

TEST(FolderWalkTest, FindTellsAnEntryNotShownFromAnAbsentOne) {
  TempDir dir;
  dir.WriteFile("t/file", "f");
  ASSERT_EQ(mkfifo(dir.host("t/fifo").c_str(), 0600), 0);
  Folder folder;
  ASSERT_TRUE(folder.OpenPath(dir.host("t")));
  FolderListing listing;
  listing.Start(folder);
  // Find also sets kind() for a shown entry. A name that exists but is not listed, like the fifo,
  // gives kNotShown, which is different from the kAbsent of a missing name.
  EXPECT_EQ(listing.Find("file"), Lookup::kShown);
  EXPECT_EQ(listing.kind(), EntryKind::kFile);
  EXPECT_EQ(listing.Find("fifo"), Lookup::kNotShown);
  EXPECT_EQ(listing.Find("missing"), Lookup::kAbsent);
}

// A folder is removed by name only while the name still is the folder
// held open: one moved away and replaced by another empty folder leaves
// the newcomer alone.
TEST(FolderWalkTest, RemoveChildFolderRemovesOnlyTheFolderItHolds) {
  const struct {
    const char* name;
    bool replaced;
  } cases[] = {{"the name still the held folder", false},
               {"another folder at the name", true}};
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directories(dir.host("parent/child"));
    Folder parent;
    Folder child;
    ASSERT_TRUE(parent.OpenPath(dir.host("parent")));
    ASSERT_TRUE(child.OpenChild(parent, "child"));
    if (c.replaced) {
      fs::rename(dir.host("parent/child"), dir.host("parent/moved"));
      fs::create_directory(dir.host("parent/child"));
    }
    errno = 0;
    // When another folder has taken the name, the removal fails with ESTALE and both folders stay.
    // Otherwise child is removed, errno stays 0, and no "moved" folder exists.
    EXPECT_EQ(RemoveChildFolder(parent, "child", child), !c.replaced) << c.name;
    EXPECT_EQ(errno, c.replaced ? ESTALE : 0) << c.name;
    EXPECT_EQ(fs::exists(dir.host("parent/child")), c.replaced) << c.name;
    EXPECT_EQ(fs::exists(dir.host("parent/moved")), c.replaced) << c.name;
  }
}

}  // namespace
}  // namespace tef::platform
