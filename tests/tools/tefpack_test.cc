// tefpack run as a program: its outputs replace a link at their name, and
// the same tree and image give the same package.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fault_file_system.h"
#include "tests/support/package_fixture.h"
#include "tests/support/planted_link.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using ::tef::testing::HoldsStagingFile;
using ::tef::testing::PlantedLink;
using ::tef::testing::RunShell;
using ::tef::testing::RunTefpack;
using ::tef::testing::TempDir;
using ::tef::testing::WriteFixtureTree;

namespace fs = std::filesystem;

class TefpackTest : public ::testing::Test {
 protected:
  TefpackTest() {
    dir_.WriteFile("tree/set1/Prog/a.txt", "a file of the first set");
    dir_.WriteFile("image", "\x7F" "ELF updater image");
  }

  std::string Build(const std::string& output) const {
    return "build '" + dir_.host("tree") + "' --image '" + dir_.host("image") + "' -o '" +
           dir_.host(output) + "'";
  }

  TempDir dir_;
};

TEST_F(TefpackTest, OutputsReplaceALinkAtTheirName) {
  ASSERT_EQ(RunTefpack(Build("reference")), 0);
  const std::string reference = dir_.ReadFile("reference");
  ASSERT_EQ(RunTefpack("archive '" + dir_.host("tree") + "' -o '" + dir_.host("reference.archive") + "'"),
            0);
  const std::string archive = dir_.ReadFile("reference.archive");
  for (const PlantedLink::Kind kind : PlantedLink::kAll) {
    SCOPED_TRACE(PlantedLink::Describe(kind));
    const PlantedLink package(kind, dir_.path() / "out", dir_.path() / "elsewhere");
    ASSERT_EQ(RunTefpack(Build("out")), 0);
    package.ExpectReplacedBy(reference);

    const PlantedLink archive_link(kind, dir_.path() / "out", dir_.path() / "elsewhere");
    ASSERT_EQ(RunTefpack("archive '" + dir_.host("tree") + "' -o '" + dir_.host("out") + "'"), 0);
    archive_link.ExpectReplacedBy(archive);
    EXPECT_FALSE(HoldsStagingFile(dir_.path()));
  }
}

// The progress line is rewritten in place on a terminal; a file or a pipe
// would keep every state of it.
TEST_F(TefpackTest, ShowsProgressOnlyOnATerminal) {
  std::string piped;
  ASSERT_EQ(RunTefpack(Build("piped"), &piped), 0) << piped;
  EXPECT_EQ(piped.find('\r'), std::string::npos) << piped;

  // script(1) runs tefpack with a terminal for its output.
  std::string shown;
  ASSERT_EQ(RunShell("script -qec \"'" TEFPACK_PATH "' " + Build("shown") + "\" /dev/null", &shown),
            0)
      << shown;
  EXPECT_NE(shown.find("\rarchive: 1 files, 23 bytes"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\rencode: 100%"), std::string::npos) << shown;
}

// Nothing of the build's circumstances enters the package: not the paths
// of the tree and the output, the files' times, or the order in which the
// tree's folders list them.
TEST(TefpackBuildTest, TheSameTreeAndImageGiveTheSamePackage) {
  TempDir dir;
  std::string image;
  const std::string tree = WriteFixtureTree(dir, &image);
  dir.WriteFile("tree/set4/Doc/c.txt", "second folder of a set");
  // Enough files that the order a folder lists them in (creation order on
  // some file systems, a hash order on others) is not name order by chance.
  for (int i = 15; i >= 0; --i) {
    dir.WriteFile("tree/set3/Many/f" + std::to_string(100 + i), "file " + std::to_string(i));
  }
  const auto build = [&](const std::string& from, const std::string& to) {
    return RunTefpack("build '" + from + "' --image '" + image + "' -o '" + dir.host(to) + "'");
  };
  ASSERT_EQ(build(tree, "first.exe"), 0);

  // The copy's entries are created in the reverse of name order, and every
  // file and folder of both trees is given another time.
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), tree));
  }
  std::sort(files.rbegin(), files.rend());
  for (const fs::path& file : files) {
    fs::create_directories(dir.path() / "copy" / file.parent_path());
    fs::copy_file(fs::path(tree) / file, dir.path() / "copy" / file);
  }
  const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
  for (const std::string& root : {tree, dir.host("copy")}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      fs::last_write_time(entry.path(), later);
    }
  }
  fs::create_directory(dir.path() / "elsewhere");
  ASSERT_EQ(build(tree, "elsewhere/second.exe"), 0);
  ASSERT_EQ(build(dir.host("copy"), "third.exe"), 0);

  // The names as README gives them: relative to the folder tefpack runs in.
  const fs::path here = fs::current_path();
  fs::current_path(dir.path());
  std::string said;
  const int relative =
      RunTefpack("build '" + fs::relative(tree, dir.path()).string() + "' --image '" + image +
                     "' -o fourth.exe",
                 &said);
  fs::current_path(here);
  ASSERT_EQ(relative, 0) << said;

  const std::string first = dir.ReadFile("first.exe");
  EXPECT_TRUE(dir.ReadFile("elsewhere/second.exe") == first);
  EXPECT_TRUE(dir.ReadFile("third.exe") == first);
  EXPECT_TRUE(dir.ReadFile("fourth.exe") == first);
  // Ready to run as README runs it, whatever the umask.
  EXPECT_EQ(fs::status(dir.path() / "fourth.exe").permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                fs::perms::others_read | fs::perms::others_exec);

  std::string listing;
  ASSERT_EQ(RunTefpack("list '" + dir.host("first.exe") + "'", &listing), 0) << listing;
  std::size_t previous = 0;
  for (int i = 0; i < 16; ++i) {
    const std::size_t at = listing.find("Many\\f" + std::to_string(100 + i));
    EXPECT_TRUE(at != std::string::npos && at > previous) << i << '\n' << listing;
    previous = at;
  }
}

}  // namespace
}  // namespace tef
