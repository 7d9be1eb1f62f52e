// The disk walk of the automatic search, on real folder trees: its results
// and their order must be exactly those of listing every folder first
// (depth-first, pre-order) and then finding the name in each folder in that
// order, as the platform's find-first/next does.
#include "update/search_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/file.h"
#include "platform/find.h"
#include "platform/names.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

namespace fs = std::filesystem;
using testing::ScopedDrives;
using testing::TempDir;

constexpr std::uint32_t kEveryAttribute = 63;
constexpr uid_t kNobody = 65534;

// The two-pass definition over find-first/next.
void ListFolders(const std::string& folder, std::vector<std::string>* list) {
  list->push_back(folder);
  platform::FileFind find;
  for (bool found = find.First(folder + "*.*", kEveryAttribute); found; found = find.Next()) {
    if (find.is_directory()) ListFolders(folder + find.name() + "\\", list);
  }
}

std::vector<std::string> TwoPass(const std::string& root, const std::string& name) {
  std::vector<std::string> folders = {root};
  ListFolders(root, &folders);
  std::vector<std::string> out;
  for (std::size_t i = 1; i < folders.size(); ++i) {
    platform::FileFind find;
    for (bool found = find.First(folders[i] + name, kEveryAttribute); found; found = find.Next()) {
      if (!find.is_directory()) out.push_back(folders[i] + find.name());
    }
  }
  return out;
}

std::vector<std::string> Walk(
    const std::string& root, const std::string& name,
    const std::function<bool()>& stop = [] { return false; }) {
  std::vector<std::string> out = {"left over"};
  const int count = FindFiles(root, name, stop, &out);
  EXPECT_EQ(count, static_cast<int>(out.size()));
  return out;
}

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr) << file;
  std::fclose(f);
}

class SearchWalkTest : public ::testing::Test {
 protected:
  SearchWalkTest() : drives_("C=fixed:" + dir_.host("c")) { fs::create_directories(c()); }

  fs::path c() const { return dir_.path() / "c"; }

  TempDir dir_;
  ScopedDrives drives_;
};

// Every kind of entry the walk meets, in one tree.
TEST_F(SearchWalkTest, EqualsTheTwoPassDefinition) {
  const fs::path c = this->c();
  Touch(c / "Prog/EXE/tef.exe");
  Touch(c / "Prog/Sub/Exe/TEF.EXE");
  Touch(c / ".hidden/EXE/tef.exe");
  Touch(c / "both/tef.exe");  // the exact spelling wins over a case variant
  Touch(c / "both/TEF.EXE");
  Touch(c / "Папка/EXE/Tef.Exe");
  Touch(c / "a:b/EXE/tef.exe");  // a name no program text can hold: unseen
  Touch(c / "links/target");
  fs::create_directory_symlink(c, c / "links/loop");  // never entered
  fs::create_symlink(c / "links/target", c / "links/tef.exe");
  fs::create_directories(c / "dangling");
  fs::create_symlink(c / "nowhere", c / "dangling/TEF.exe");
  fs::create_directories(c / "folder/tef.exe/EXE");  // a folder of that name
  Touch(c / "folder/tef.exe/EXE/tef.exe");
  fs::create_directories(c / "fifo");
  ASSERT_EQ(mkfifo((c / "fifo/TEF.EXE").c_str(), 0600), 0);
  Touch(c / "fifo/tef.EXE");
  // A branch deeper than the longest program path.
  fs::path deep = c;
  for (int i = 0; i < 8; ++i) {
    deep /= std::string(40, static_cast<char>('a' + i));
    Touch(deep / "tef.exe");
  }
  // And a few hundred ordinary folders with installations here and there.
  std::mt19937 random(8);
  std::vector<fs::path> folders = {c / "tree"};
  for (int i = 0; i < 400; ++i) {
    const fs::path parent = folders[random() % folders.size()];
    folders.push_back(parent / ("f" + std::to_string(i)));
    fs::create_directories(folders.back());
    if (random() % 7 == 0) Touch(folders.back() / (random() % 2 ? "tef.exe" : "TeF.eXe"));
    if (random() % 5 == 0) Touch(folders.back() / "other.exe");
  }

  const std::vector<std::string> expected = TwoPass("C:\\", "tef.exe");
  EXPECT_EQ(Walk("C:\\", "tef.exe"), expected);
  // The tree holds what the comparison is meant to cover.
  EXPECT_GT(expected.size(), 40u);
  const std::vector<std::string> must = {"C:\\Prog\\EXE\\tef.exe",    "C:\\Prog\\Sub\\Exe\\TEF.EXE",
                                         "C:\\.hidden\\EXE\\tef.exe", "C:\\both\\tef.exe",
                                         "C:\\Папка\\EXE\\Tef.Exe"_w, "C:\\links\\tef.exe",
                                         "C:\\dangling\\TEF.exe",     "C:\\fifo\\tef.EXE"};
  for (const std::string& path : must) {
    EXPECT_NE(std::find(expected.begin(), expected.end(), path), expected.end()) << path;
  }
  for (const std::string& path : expected) {
    EXPECT_EQ(path.find("loop"), std::string::npos) << path;
    EXPECT_NE(path, "C:\\folder\\tef.exe") << path;
    EXPECT_LE(path.size(), platform::kMaxPath) << path;
  }
}

TEST_F(SearchWalkTest, StopsBeforeTheNextFolder) {
  for (int i = 0; i < 30; ++i) Touch(c() / ("d" + std::to_string(i)) / "EXE/tef.exe");
  const std::vector<std::string> all = Walk("C:\\", "tef.exe");
  ASSERT_EQ(all.size(), 30u);
  for (int allowed : {0, 1, 2, 7, 40}) {
    int asked = 0;
    const std::vector<std::string> part =
        Walk("C:\\", "tef.exe", [&] { return ++asked > allowed; });
    // Each folder entered costs one question; the walk ends at the first
    // "stop" and keeps what the folders before it gave.
    EXPECT_EQ(asked, allowed + 1) << "allowed " << allowed;
    ASSERT_LE(part.size(), all.size()) << "allowed " << allowed;
    EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin())) << "allowed " << allowed;
  }
}

// The walk as an ordinary user sees it: the superuser reads every folder,
// so under it the walk runs in a child process that gives up its rights.
std::vector<std::string> WalkUnprivileged(const std::string& root) {
  if (geteuid() != 0) return Walk(root, "tef.exe");
  int channel[2];
  if (pipe(channel) != 0) return {"no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
    std::vector<std::string> out;
    FindFiles(
        root, "tef.exe", [] { return false; }, &out);
    std::string lines;
    for (const std::string& path : out) lines += path + "\n";
    const bool written =
        write(channel[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  std::string lines;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, got);
  close(channel[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || status != 0) return {"child failed"};
  std::vector<std::string> out;
  for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
    out.push_back(lines.substr(at, end - at));
  }
  return out;
}

TEST_F(SearchWalkTest, UnreadableFoldersGiveNothing) {
  Touch(c() / "open/EXE/tef.exe");
  Touch(c() / "shut/EXE/tef.exe");
  Touch(c() / "blind/EXE/tef.exe");
  fs::permissions(dir_.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(c() / "shut", fs::perms::none);
  // Listed but not searchable: its entries cannot be opened.
  fs::permissions(c() / "blind", fs::perms::owner_all | fs::perms::others_read);
  EXPECT_EQ(WalkUnprivileged("C:\\"), std::vector<std::string>{"C:\\open\\EXE\\tef.exe"});
  fs::permissions(c() / "shut", fs::perms::owner_all);
  fs::permissions(c() / "blind", fs::perms::owner_all);
}

TEST_F(SearchWalkTest, RootThatCannotBeListedGivesNothing) {
  EXPECT_TRUE(Walk("Q:\\", "tef.exe").empty());
  fs::remove(c());
  EXPECT_TRUE(Walk("C:\\", "tef.exe").empty());
}

}  // namespace
}  // namespace tef
