// tefpack run as a program: its outputs replace a link at their name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/fault_file_system.h"
#include "tests/support/package_fixture.h"
#include "tests/support/planted_link.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using ::tef::testing::HoldsStagingFile;
using ::tef::testing::PlantedLink;
using ::tef::testing::RunTefpack;
using ::tef::testing::TempDir;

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

}  // namespace
}  // namespace tef
