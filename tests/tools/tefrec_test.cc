// tefrec run as a program on files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/error.h"
#include "recfile/rec_utils.h"
#include "tests/recfile/rec_utils_test_util.h"
#include "tests/recfile/wfile_test_util.h"
#include "tests/support/planted_link.h"

namespace tef {
namespace {

using ::tef::testing::Compound;
using ::tef::testing::Le16;
using ::tef::testing::Le32;
using ::tef::testing::PlantedLink;
using ::tef::testing::ReadContents;
using ::tef::testing::Record;
using ::tef::testing::ScatteredContents;
using ::tef::testing::WFileTest;
using ::tef::testing::WriteScattered;

// code stays -1 when tefrec could not be started or did not end by exiting, e.g. when a signal
// killed it.
struct Outcome {
  int code = -1;
  std::string output;  // stdout and stderr
};

// Runs tefrec with the arguments (a shell word list) and collects its
// output and exit status.
Outcome RunTefrec(const std::string& arguments) {
  Outcome outcome;
  // 2>&1 merges stderr into the pipe, so output holds both streams; arguments pass through the
  // shell as they are, which is why callers single-quote paths with Quoted.
  FILE* pipe = popen((std::string(TEFREC_PATH) + " " + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run tefrec";
    return outcome;
  }
  char buffer[4096];
  // Reads until fread returns 0 at the end of tefrec's output.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), pipe)) != 0;) {
    outcome.output.append(buffer, got);
  }
  // pclose waits for the shell and returns its wait status, from which WEXITSTATUS takes the exit
  // code.
  const int status = pclose(pipe);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// The output line holding text; empty when none does.
std::string LineWith(const std::string& output, const std::string& text) {
  // Only the first occurrence counts; in "a\nbXc\n" with text "X", at is 3, the newline before it
  // is at 1 so start is 2, the next is at 5, and the result is "bXc".
  const std::size_t at = output.find(text);
  if (at == std::string::npos) return "";
  const std::size_t start = output.rfind('\n', at) + 1;  // npos + 1 == 0
  // When the line has no newline after it, find returns npos and substr takes the rest of the
  // output.
  return output.substr(start, output.find('\n', at) - start);
}

class TefrecTest : public WFileTest {
 protected:
  // The host path of a name in the test folder, single-quoted for the shell command line.
  std::string Quoted(const std::string& relative) const { return "'" + Host(relative) + "'"; }
};

TEST_F(TefrecTest, WorksOnAnEditedFile) {
  // def_unused gives the file's dead space in percent, the figure info and compact print; it must
  // be positive so compact has something to remove.
  WriteScattered(Name("s.rf"));
  const int share = def_unused(Name("s.rf"));
  ASSERT_GT(share, 0);

  Outcome info = RunTefrec("info " + Quoted("s.rf"));
  EXPECT_EQ(info.code, 0) << info.output;
  EXPECT_NE(info.output.find("logical files  3"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("dead space     " + std::to_string(share) + "%"), std::string::npos)
      << info.output;

  Outcome list = RunTefrec("list " + Quoted("s.rf") + " 1");
  EXPECT_EQ(list.code, 0) << list.output;
  // Live records with their texts, deleted ones marked, program texts in
  // UTF-8, and the end record last.
  for (const char* text : {"\"new first\"", "\"one\"", "\"inserted\"", "\"two, longer now\""}) {
    EXPECT_NE(LineWith(list.output, text).find(" - "), std::string::npos) << text << list.output;
  }
  EXPECT_NE(LineWith(list.output, "\"три\"").find(" D "), std::string::npos) << list.output;
  EXPECT_NE(LineWith(list.output, "\"two\"").find(" D "), std::string::npos) << list.output;
  EXPECT_NE(list.output.rfind("(end of logical file)"), std::string::npos) << list.output;

  Outcome extract = RunTefrec("extract " + Quoted("s.rf") + " 2 " + Quoted("out.bin"));
  EXPECT_EQ(extract.code, 0) << extract.output;
  EXPECT_EQ(dir_.ReadFile("out.bin"), "moved abcdEF");

  Outcome check = RunTefrec("check " + Quoted("s.rf"));
  EXPECT_EQ(check.code, 0) << check.output;
  EXPECT_NE(check.output.find("no faults"), std::string::npos) << check.output;

  // A threshold one above the current share leaves the file as it is; with none, compact takes the
  // share to 0%, and the logical contents read back unchanged.
  Outcome kept = RunTefrec("compact " + Quoted("s.rf") + " " + std::to_string(share + 1));
  EXPECT_EQ(kept.code, 0) << kept.output;
  EXPECT_NE(kept.output.find("left as it is"), std::string::npos) << kept.output;

  Outcome compact = RunTefrec("compact " + Quoted("s.rf"));
  EXPECT_EQ(compact.code, 0) << compact.output;
  EXPECT_NE(compact.output.find(std::to_string(share) + "% -> 0%"), std::string::npos)
      << compact.output;
  EXPECT_EQ(ReadContents(Name("s.rf")), ScatteredContents());
  EXPECT_EQ(RunTefrec("check " + Quoted("s.rf")).code, 0);
}

// Returns a copy of bytes with value written little-endian over 4 bytes at at (Put16: 2 bytes);
// damaged files are built from a good one this way.
std::string Put32(std::string bytes, std::size_t at, std::uint32_t value) {
  return bytes.replace(at, 4, Le32(value));
}
std::string Put16(std::string bytes, std::size_t at, std::uint16_t value) {
  return bytes.replace(at, 2, Le16(value));
}

TEST_F(TefrecTest, ExtractReplacesALinkAtItsOutput) {
  WriteScattered(Name("s.rf"));
  // For each kind of link planted at out.bin, extract must still succeed and the name must end up
  // replaced by logical file 2's bytes.
  for (const PlantedLink::Kind kind : PlantedLink::kAll) {
    SCOPED_TRACE(PlantedLink::Describe(kind));
    const PlantedLink link(kind, dir_.path() / "out.bin", dir_.path() / "elsewhere");
    const Outcome extract = RunTefrec("extract " + Quoted("s.rf") + " 2 " + Quoted("out.bin"));
    EXPECT_EQ(extract.code, 0) << extract.output;
    link.ExpectReplacedBy("moved abcdEF");
  }
}

TEST_F(TefrecTest, CheckFlagsEachDamagedFile) {
  // Table {24, 34} {58, 16}; logical file 0: "first" at 24, "second!" at 36.
  const std::string good = Compound({Record(1, "first") + Record(2, "second!"), Record(3, "x")});
  const auto total = static_cast<std::uint32_t>(good.size());
  const struct {
    const char* what;
    std::string bytes;
    // mentions[0] picks the fault line, and every mention must be found on that same line, not
    // elsewhere in the output.
    std::vector<std::string> mentions;  // each expected in one fault line
  } cases[] = {
      {"header total beyond the file", Put32(good, 0, total + 1), {"header:", "(смещение 0)"}},
      {"table past the end", Put32(good, 4, 1000), {"header:", "(смещение 4)"}},
      {"table offset beyond the data", Put32(good, 8, total), {"logical file 0:", "(смещение 8)"}},
      {"table offset into the header", Put32(good, 16, 4), {"logical file 1:", "(смещение 16)"}},
      {"continuation loop",
       Put32(good, 36 + 1, 24),
       {"logical file 0, record at offset 36:", "зациклена"}},
      {"length past the end",
       Put16(good, 36 + 5, 3000),
       {"logical file 0, record at offset 36:", "длиной 3000"}},
      {"zero length", Put16(good, 24 + 5, 0), {"logical file 0, record at offset 24:"}},
      {"oversized length", Put16(good, 24 + 5, 0xFFFF), {"logical file 0, record at offset 24:"}},
      {"continuation beyond the data",
       Put32(good, 24 + 1, total + 100),
       {"logical file 0, record at offset 24:", std::to_string(total + 100)}},
      {"table length differs from the records",
       Put32(good, 12, 30),
       {"logical file 0:", "length 30 but its records take 34", "offset 8"}},
  };
  // Each case overwrites d.rf, so cases do not build on one another; as the case names show, a
  // record's continuation offset is at +1 and its 16-bit length at +5, so writing 24 at 36 + 1
  // points the second record back at the first.
  for (const auto& c : cases) {
    dir_.WriteFile("d.rf", c.bytes);
    const Outcome check = RunTefrec("check " + Quoted("d.rf"));
    EXPECT_EQ(check.code, 1) << c.what << ":\n" << check.output;
    const std::string line = LineWith(check.output, c.mentions[0]);
    for (const std::string& mention : c.mentions) {
      EXPECT_NE(line.find(mention), std::string::npos) << c.what << ":\n" << check.output;
    }
  }
}

TEST_F(TefrecTest, CompactLeavesADamagedFileAloneUnlessToldToDropWhatIsDamaged) {
  const std::string good = Compound({Record(1, "first") + Record(2, "second!"), Record(3, "x")});
  // Logical file 0's table length differs from what its records take.
  const std::string damaged = Put32(good, 12, 30);
  dir_.WriteFile("d.rf", damaged);
  const Outcome refused = RunTefrec("compact " + Quoted("d.rf"));
  EXPECT_EQ(refused.code, 1) << refused.output;
  EXPECT_NE(refused.output.find("logical file 0:"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("--drop-damaged"), std::string::npos) << refused.output;
  EXPECT_EQ(dir_.ReadFile("d.rf"), damaged);

  const Outcome dropped = RunTefrec("compact --drop-damaged " + Quoted("d.rf"));
  EXPECT_EQ(dropped.code, 0) << dropped.output;
  EXPECT_NE(dir_.ReadFile("d.rf"), damaged) << dropped.output;
}

TEST_F(TefrecTest, ADamagedLogicalFileDoesNotHideTheOthers) {
  // Three one-record logical files; with a table of three 8-byte entries from 8 the data starts at
  // 32, so the first record is made to continue to itself and file 2's length field at 28 is set
  // to 9. File 1 is untouched and must not be reported, so check goes on past file 0's fault.
  const std::string good = Compound({Record(1, "a"), Record(2, "b"), Record(3, "c")});
  // Logical file 0 loops; logical file 2's table length is wrong.
  dir_.WriteFile("d.rf", Put32(Put32(good, 32 + 1, 32), 28, 9));
  const Outcome check = RunTefrec("check " + Quoted("d.rf"));
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.output.find("logical file 0, record at offset 32"), std::string::npos)
      << check.output;
  EXPECT_EQ(check.output.find("logical file 1"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("logical file 2:"), std::string::npos) << check.output;
}

TEST_F(TefrecTest, FailuresExitOne) {
  // Each command given a missing file exits 1 and says so.
  for (const char* command : {"info", "list", "check", "compact"}) {
    const Outcome missing = RunTefrec(std::string(command) + " " + Quoted("missing.rf"));
    EXPECT_EQ(missing.code, 1) << command << ": " << missing.output;
    EXPECT_NE(missing.output.find("missing.rf: no such file"), std::string::npos)
        << command << ": " << missing.output;
  }
  // Something that is no file says what it is.
  std::filesystem::create_directory(dir_.path() / "folder.rf");
  // A fifo gives a name that is neither a folder nor a regular file.
  ASSERT_EQ(::mkfifo((dir_.path() / "fifo.rf").c_str(), 0600), 0);
  const struct {
    const char* name;
    const char* said;
  } others[] = {
      {"folder.rf", "folder.rf: a folder, not a record file"},
      {"fifo.rf", "fifo.rf: not a regular file (a device, a fifo or a socket)"},
  };
  for (const auto& other : others) {
    const Outcome outcome = RunTefrec("info " + Quoted(other.name));
    EXPECT_EQ(outcome.code, 1) << outcome.output;
    EXPECT_NE(outcome.output.find(other.said), std::string::npos) << outcome.output;
  }
  // Listing logical file 2 of e.rf must fail with exit 1 and the library's own message for a wrong
  // logical file number.
  ASSERT_FALSE(creat_bf(Name("e.rf"), 2));
  const Outcome beyond = RunTefrec("list " + Quoted("e.rf") + " 2");
  EXPECT_EQ(beyond.code, 1);
  EXPECT_NE(beyond.output.find("неверен номер лог. файла 2"), std::string::npos) << beyond.output;
  // A system error is one line of the name and the system's reason, without
  // the code the windows add.
  const Outcome unwritable = RunTefrec("extract " + Quoted("e.rf") + " 0 " + Quoted("e.rf/out"));
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_EQ(unwritable.output, "tefrec: " + Cp1251ToUtf8(Name("e.rf")) + "\\out (" +
                                   Cp1251ToUtf8(platform::SystemErrorText(ENOTDIR)) + ")\n");
}

TEST_F(TefrecTest, BadUsageExitsTwo) {
  ASSERT_FALSE(creat_bf(Name("e.rf"), 2));
  const std::string file = Quoted("e.rf");
  // No command, an unknown one, a missing or extra argument, a logical file number that is not a
  // number or is negative, extract without an output name, a compact threshold of 200, and an
  // unknown option.
  const std::string cases[] = {
      "",
      "frobnicate " + file,
      "info",
      "info " + file + " extra",
      "list " + file + " one",
      "list " + file + " -1",
      "extract " + file + " 1",
      "compact " + file + " 200",
      "--no-such-option",
  };
  for (const std::string& arguments : cases) {
    const Outcome outcome = RunTefrec(arguments);
    EXPECT_EQ(outcome.code, 2) << "tefrec " << arguments << ":\n" << outcome.output;
    EXPECT_FALSE(outcome.output.empty()) << "tefrec " << arguments;
  }
  // --help exits 0 and names every command.
  const Outcome help = RunTefrec("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* command : {"info", "list", "extract", "check", "compact"}) {
    EXPECT_NE(help.output.find(command), std::string::npos) << help.output;
  }
}

}  // namespace
}  // namespace tef
