// The record-file writers never write through a link at the name they
// create or replace, and compress_bf publishes its copy only when it is
// durable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "recfile/flbase.h"
#include "recfile/rec_utils.h"
#include "recfile/sfile.h"
#include "recfile/wfile.h"
#include "tests/recfile/rec_utils_test_util.h"
#include "tests/recfile/wfile_test_util.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/planted_link.h"

namespace tef {
namespace {

using ::tef::testing::FaultFileSystem;
using ::tef::testing::HoldsStagingFile;
using ::tef::testing::PlantedLink;
using ::tef::testing::ScopedFileSystem;
using ::tef::testing::WFileTest;
using ::tef::testing::WriteScattered;

// Fixture for the writer tests; it is built on WFileTest, which supplies dir_, Name() and
// presenter_ to every test here.
class PublishedWritersTest : public WFileTest {
 protected:
  // The bytes compress_bf makes of a scattered compound file.
  std::string Compacted() {
    // Builds a scattered compound file under a name of its own, so that the compacted bytes are
    // known before any link is planted.
    WriteScattered(Name("ref.rf"));
    EXPECT_FALSE(compress_bf(Name("ref.rf"), 0));
    const std::string bytes = dir_.ReadFile("ref.rf");
    // The reference file is removed once read, so the test's own files start alone in the folder.
    std::filesystem::remove(dir_.path() / "ref.rf");
    return bytes;
  }
};

TEST_F(PublishedWritersTest, NewFilesReplaceALinkAtTheirName) {
  for (const ZFileMode mode : {ZFileMode::kCreate, ZFileMode::kReplace}) {
    for (const PlantedLink::Kind kind : PlantedLink::kAll) {
      SCOPED_TRACE(std::string(PlantedLink::Describe(kind)) + ", mode " +
                   std::to_string(static_cast<int>(mode)));
      // Each pass plants a fresh link of one kind at out.txt whose target is "elsewhere";
      // ExpectReplacedBy then checks that out.txt holds the new bytes.
      const PlantedLink link(kind, dir_.path() / "out.txt", dir_.path() / "elsewhere");
      const bool leads_to_a_file =
          kind == PlantedLink::Kind::kToFile || kind == PlantedLink::Kind::kHardLink;
      // kCreate over a name that reaches an existing file asks for consent, as creat_bf does, so
      // the answer is set to yes and the write goes ahead.
      if (mode == ZFileMode::kCreate && leads_to_a_file) presenter_.SetNextAnswerYes();
      {
        SFile file(Name("out.txt"), mode);
        file.SWrite("new", 3);
        file.Close();
      }
      link.ExpectReplacedBy("new");
    }
  }
}

TEST_F(PublishedWritersTest, TheReplacingPlainFileModeReplacesALinkAtItsName) {
  for (const PlantedLink::Kind kind : PlantedLink::kAll) {
    SCOPED_TRACE(PlantedLink::Describe(kind));
    const PlantedLink link(kind, dir_.path() / "out.txt", dir_.path() / "elsewhere");
    {
      TSFile file;
      // GNumErr is streamed so that a failed open shows its error number.
      ASSERT_TRUE(file.OpenWRD(Name("out.txt").c_str())) << file.GNumErr();
      EXPECT_EQ(file.Write(std::string("new")), 3);
    }
    link.ExpectReplacedBy("new");
  }
}

TEST_F(PublishedWritersTest, CompactingReplacesALinkAtTheName) {
  const std::string compacted = Compacted();
  WriteScattered(Name("scattered.rf"));
  const std::string scattered = dir_.ReadFile("scattered.rf");
  // Only link kinds that lead to a file are tried, because compress_bf must read an existing
  // compound file, given here the scattered bytes.
  for (const auto kind : {PlantedLink::Kind::kToFile, PlantedLink::Kind::kHardLink}) {
    SCOPED_TRACE(PlantedLink::Describe(kind));
    const PlantedLink link(kind, dir_.path() / "c.rf", dir_.path() / "elsewhere", scattered);
    ASSERT_FALSE(compress_bf(Name("c.rf"), 0));
    link.ExpectReplacedBy(compacted);
    EXPECT_FALSE(HoldsStagingFile(dir_.path()));
  }
  // No pass may show a message, for either link kind.
  EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(PublishedWritersTest, TextFromRecordsReplacesALinkAtItsName) {
  {
    WFile records(Name("r.rf"), ZFileMode::kCreate);
    records.WWrite(std::string("line"));
  }
  for (const PlantedLink::Kind kind : PlantedLink::kAll) {
    SCOPED_TRACE(PlantedLink::Describe(kind));
    const PlantedLink link(kind, dir_.path() / "t.txt", dir_.path() / "elsewhere");
    ASSERT_FALSE(WfSf(Name("r.rf"), Name("t.txt")));
    link.ExpectReplacedBy("line\r\n");
  }
  EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(PublishedWritersTest, ACopyThatCannotBeMadeDurableLeavesTheFile) {
  WriteScattered(Name("c.rf"));
  const std::string before = dir_.ReadFile("c.rf");
  // Each pass arms one fault in turn, first the sync and then the close, on the staging copy that
  // compress_bf writes.
  for (const auto fail : {&FaultFileSystem::FailSync, &FaultFileSystem::FailClose}) {
    {
      FaultFileSystem file_system;
      (file_system.*fail)("");
      const ScopedFileSystem installed(file_system);
      // compress_bf reports the failure by returning true; the fault file system is uninstalled at
      // the end of this block.
      EXPECT_TRUE(compress_bf(Name("c.rf"), 0));
    }
    EXPECT_EQ(dir_.ReadFile("c.rf"), before);
    EXPECT_FALSE(HoldsStagingFile(dir_.path()));
  }
  // Each failed pass shows one message, two in all.
  EXPECT_EQ(presenter_.shown().size(), 2u);
}

}  // namespace
}  // namespace tef
