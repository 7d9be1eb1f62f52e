/*
 * Tests of SFile, which opens a file in a ZFileMode when constructed and raises ZError on every
 * failure instead of returning an error. SFile's own checks raise their own codes, such as a
 * missing file, a refused replacement or a denied read or write; failures reported by the system
 * raise code 99 with a text that starts with the file name and contains a "[Win=" part. Creating
 * over an existing file asks through the presenter, and a refusal raises and keeps the file. Reads
 * are buffered, so a random walk of reads, writes and seeks is checked against a model string, and
 * names pass through alias resolution before opening.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/real_name.h"
#include "messages/presenter.h"
#include "recfile/sfile.h"
#include "tests/recfile/plainfile_test_util.h"
#include "tests/support/raises.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using ::tef::testing::ProgramName;
using ::tef::testing::RecordingPresenter;
using ::tef::testing::TempDir;

// The code every failure reported by the system is expected to raise.
constexpr int kSystemError = 99;

// Makes a ZFileMode from a number, also for numbers that have no named value.
ZFileMode Mode(int value) { return static_cast<ZFileMode>(value); }

bool HostExists(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0;
}

void MakeReadOnly(const std::string& host) { ASSERT_EQ(chmod(host.c_str(), 0444), 0); }

class SFileTest : public ::testing::Test {
 protected:
  std::string Name(const std::string& relative) const { return ProgramName(dir_, relative); }

  TempDir dir_;
  RecordingPresenter presenter_;
};

TEST_F(SFileTest, MissingFileIsRefusedBeforeAnyOpen) {
  // Modes 1 and 4 need an existing file; the check comes before any open, so nothing is created
  // and no question is asked.
  for (int mode : {1, 4}) {
    const std::string name = Name("missing.dat");
    EXPECT_RAISES_TEXT(SFile(name, Mode(mode)), ZError, kSFileMissing, name) << "mode " << mode;
    EXPECT_FALSE(HostExists(dir_.host("missing.dat"))) << "mode " << mode;
  }
  EXPECT_TRUE(presenter_.shown().empty());
}

// Modes the plain file does not know: nothing is created, an error object
// with a readable text is raised.
TEST_F(SFileTest, UnknownModeOpensNothing) {
  // Each of these numbers raises ZError with code 0 and leaves no file behind.
  for (int mode : {0, 5, 6, 9, 255}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    EXPECT_RAISES(SFile(Name("new.dat"), Mode(mode)), ZError, 0);
    EXPECT_FALSE(HostExists(dir_.host("new.dat"))) << "mode " << mode;
  }
}

TEST_F(SFileTest, CreateAsksBeforeReplacingAndKeepsTheFileWhenRefused) {
  dir_.WriteFile("a.dat", "keep me");
  const std::string name = Name("a.dat");
  // The default answer refuses, so the constructor raises kSFileRefused after one question that
  // names the file, and the old contents stay.
  EXPECT_RAISES_TEXT(SFile(name, ZFileMode::kCreate), ZError, kSFileRefused, name);
  ASSERT_EQ(presenter_.shown().size(), 1u);
  EXPECT_EQ(presenter_.shown()[0].kind, MessageKind::kQuestion);
  EXPECT_NE(presenter_.shown()[0].text.find(name), std::string::npos);
  EXPECT_EQ(dir_.ReadFile("a.dat"), "keep me");
}

TEST_F(SFileTest, CreateReplacesOnConsent) {
  dir_.WriteFile("a.dat", "old contents");
  presenter_.SetNextAnswerYes();
  {
    SFile file(Name("a.dat"), ZFileMode::kCreate);
    file.SWrite("new", 3);
  }
  EXPECT_EQ(presenter_.shown().size(), 1u);
  EXPECT_EQ(dir_.ReadFile("a.dat"), "new");
}

TEST_F(SFileTest, CreateAndReplaceMakeMissingFilesWithoutAsking) {
  for (int mode : {2, 3}) {
    const std::string relative = "new" + std::to_string(mode) + ".dat";
    { SFile file(Name(relative), Mode(mode)); }
    EXPECT_EQ(dir_.ReadFile(relative), "") << "mode " << mode;
  }
  EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(SFileTest, ReplaceDeletesAnExistingFileSilently) {
  dir_.WriteFile("a.dat", "old contents");
  {
    SFile file(Name("a.dat"), ZFileMode::kReplace);
    // Replace removes the old contents without a question, so only "x" remains.
    file.SWrite("x", 1);
  }
  EXPECT_TRUE(presenter_.shown().empty());
  EXPECT_EQ(dir_.ReadFile("a.dat"), "x");
}

TEST_F(SFileTest, ReadOnlyFileOpensOnlyForReading) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  dir_.WriteFile("ro.dat", "locked");
  MakeReadOnly(dir_.host("ro.dat"));
  {
    SFile file(Name("ro.dat"), ZFileMode::kRead);
    char buf[16];
    EXPECT_EQ(file.SRead(buf, sizeof buf), 6);
  }
  EXPECT_RAISES(SFile(Name("ro.dat"), ZFileMode::kReadWrite), ZError, kSystemError);
  EXPECT_RAISES(SFile(Name("ro.dat"), ZFileMode::kReplace), ZError, kSystemError);
  presenter_.SetNextAnswerYes();
  // Even with consent, Create on a read-only file fails in the system and raises code 99.
  EXPECT_RAISES(SFile(Name("ro.dat"), ZFileMode::kCreate), ZError, kSystemError);
  EXPECT_EQ(dir_.ReadFile("ro.dat"), "locked");
}

TEST_F(SFileTest, FailedSystemOpenCarriesTheNameAndTheSystemCode) {
  dir_.WriteFile("sub/keep.txt", "");
  // A folder where a file is expected: the create fails in the system.
  std::optional<ZError> error;
  // A folder where a file is expected makes the system refuse the create; the captured error shows
  // its text begins with the name and carries the system part.
  ASSERT_TRUE(testing::Raises<ZError>([&] { SFile(Name("sub"), ZFileMode::kReplace); },
                                      kSystemError, std::nullopt, &error));
  EXPECT_EQ(error->Text().rfind(Name("sub"), 0), 0u) << error->Text();
  EXPECT_NE(error->Text().find("[Win="), std::string::npos) << error->Text();
}

TEST_F(SFileTest, DirectionOfEveryModeIsEnforced) {
  dir_.WriteFile("a.dat", "abc");
  struct Case {
    ZFileMode mode;
    bool can_read;
    bool can_write;
  };
  const Case cases[] = {
      {ZFileMode::kRead, true, false},
      {ZFileMode::kCreate, false, true},
      {ZFileMode::kReplace, false, true},
      {ZFileMode::kReadWrite, true, true},
  };
  for (const Case& c : cases) {
    // Rewritten in each case because the write modes empty the file; the yes answer lets Create
    // replace it.
    dir_.WriteFile("a.dat", "abc");
    presenter_.SetNextAnswerYes();
    SFile file(Name("a.dat"), c.mode);
    char buf[4];
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
    if (c.can_read) {
      EXPECT_EQ(file.SRead(buf, 3), 3);
    } else {
      EXPECT_RAISES(file.SRead(buf, 3), ZError, kSFileReadDenied);
    }
    if (c.can_write) {
      file.SWrite("z", 1);
    } else {
      EXPECT_RAISES(file.SWrite("z", 1), ZError, kSFileWriteDenied);
      // Both the byte write and the line write are denied in a read-only mode.
      EXPECT_RAISES(file.SWrite(std::string("line")), ZError, kSFileWriteDenied);
    }
  }
}

TEST_F(SFileTest, ReadsToTheEndThenReturnsZero) {
  dir_.WriteFile("a.dat", "0123456789");
  SFile file(Name("a.dat"), ZFileMode::kRead);
  char buf[8];
  EXPECT_EQ(file.SRead(buf, 8), 8);
  // The second read gets only the 2 bytes left, and every later read returns 0 without raising; a
  // zero-length read returns 0 too.
  EXPECT_EQ(file.SRead(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "89");
  EXPECT_EQ(file.SRead(buf, 8), 0);
  EXPECT_EQ(file.SRead(buf, 8), 0);
  EXPECT_EQ(file.SRead(buf, 0), 0);
  EXPECT_EQ(file.Tell(), 10);
}

TEST_F(SFileTest, LineWriteAddsCarriageReturnAndLineFeed) {
  {
    SFile file(Name("t.txt"), ZFileMode::kReplace);
    file.SWrite(std::string("first"));
    file.SWrite(std::string());
    file.SWrite(std::string("last"));
  }
  // Each line write appends a carriage return and line feed, so an empty string gives a bare line
  // end.
  EXPECT_EQ(dir_.ReadFile("t.txt"), "first\r\n\r\nlast\r\n");
}

// Reads are buffered: positions, seeks of every method and interleaved
// writes must behave as on an unbuffered handle. The file is checked against
// a model string after every step.
TEST_F(SFileTest, BufferedReadsKeepPositionsExact) {
  std::string model(300000, '\0');
  // Mixing i * 7 with i / 251 makes nearby and distant offsets hold different bytes, so a read
  // from a wrong position fails the comparison.
  for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>(i * 7 + i / 251);
  dir_.WriteFile("big.dat", model);
  SFile file(Name("big.dat"), ZFileMode::kReadWrite);
  std::int64_t pos = 0;

  // A fixed seed gives the same sequence of steps on every run, so a failing step can be found
  // again; next returns a value below limit.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t limit) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 8) % limit;
  };
  std::vector<char> buf(200000);
  for (int step = 0; step < 3000; ++step) {
    const std::string where = "step " + std::to_string(step) + " at " + std::to_string(pos);
    switch (next(6)) {
      case 0:
      case 1: {  // read: small, medium or larger than the buffer
        // One read in four may reach 150000 bytes, more than any buffer would hold, so reads
        // inside and across the buffer are both covered.
        const int n = static_cast<int>(next(4) == 0 ? next(150000) : next(3000));
        const int got = file.SRead(buf.data(), n);
        const std::int64_t left = static_cast<std::int64_t>(model.size()) - pos;
        // The expected count is what is left, clamped to the request: at 299000 of 300000 with n
        // 2500 it is 1000, and past the end it is 0.
        const std::int64_t expect = std::clamp<std::int64_t>(left, 0, n);
        ASSERT_EQ(got, expect) << where;
        if (got > 0) {
          ASSERT_EQ(std::string(buf.data(), got), model.substr(pos, got)) << where;
        }
        pos += got;
        break;
      }
      case 2: {  // write, possibly extending the file
        const int n = static_cast<int>(next(5000));
        std::string bytes(n, static_cast<char>('a' + next(26)));
        file.SWrite(bytes.data(), n);
        // A relative seek can move past the end, so a write may start beyond the model; resize
        // fills that gap with zero bytes, which the file must then read back.
        if (pos + n > static_cast<std::int64_t>(model.size())) model.resize(pos + n);
        model.replace(pos, n, bytes);
        pos += n;
        break;
      }
      case 3: {  // absolute seek
        pos = next(static_cast<std::uint32_t>(model.size()) + 1);
        ASSERT_EQ(file.Seek(pos), pos) << where;
        break;
      }
      case 4: {  // relative seek, forward or back
        const std::int64_t dist = static_cast<std::int64_t>(next(40000)) - 20000;
        // Steps that would reach a negative position are skipped, since such seeks raise.
        if (pos + dist < 0) break;
        pos += dist;
        ASSERT_EQ(file.Seek(dist, 1), pos) << where;
        break;
      }
      case 5: {  // seek from the end
        const std::int64_t dist = -static_cast<std::int64_t>(next(10000));
        if (static_cast<std::int64_t>(model.size()) + dist < 0) break;
        pos = model.size() + dist;
        ASSERT_EQ(file.Seek(dist, 2), pos) << where;
        break;
      }
    }
    // Checking Tell after every step finds the first step at which the buffered position and the
    // model differ.
    ASSERT_EQ(file.Tell(), pos) << where;
  }
  file.Seek(0);
  std::string all(model.size() + 10, '\0');
  EXPECT_EQ(file.SRead(all.data(), static_cast<int>(all.size())), static_cast<int>(model.size()));
  all.resize(model.size());
  EXPECT_TRUE(all == model);
  // The host file must match the model while the SFile is still open, so every write has already
  // reached the file.
  EXPECT_TRUE(dir_.ReadFile("big.dat") == model);
}

TEST_F(SFileTest, BadArgumentsRaiseAndLeaveTheFileAlone) {
  dir_.WriteFile("a.dat", "0123456789");
  SFile file(Name("a.dat"), ZFileMode::kReadWrite);
  char buf[4];
  EXPECT_EQ(file.SRead(buf, 2), 2);
  // Each bad argument raises the system code without moving the position, which stays 2, or
  // touching the contents; Seek(0, 3) uses an unknown origin.
  EXPECT_RAISES(file.SRead(nullptr, 4), ZError, kSystemError);
  EXPECT_RAISES(file.SRead(buf, -1), ZError, kSystemError);
  EXPECT_RAISES(file.SWrite(nullptr, 4), ZError, kSystemError);
  EXPECT_RAISES(file.SWrite(buf, -4), ZError, kSystemError);
  EXPECT_RAISES(file.Seek(-1), ZError, kSystemError);
  EXPECT_RAISES(file.Seek(-3, 1), ZError, kSystemError);
  EXPECT_RAISES(file.Seek(-11, 2), ZError, kSystemError);
  EXPECT_RAISES(file.Seek(0, 3), ZError, kSystemError);
  EXPECT_EQ(file.Tell(), 2);
  EXPECT_EQ(file.SRead(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "23");
  EXPECT_EQ(dir_.ReadFile("a.dat"), "0123456789");
}

TEST_F(SFileTest, NameWithNulIsAnErrorNotAnotherFile) {
  dir_.WriteFile("a", "exists");
  const std::string name = Name("a") + std::string(1, '\0') + "b";
  for (ZFileMode mode : {ZFileMode::kRead, ZFileMode::kReplace}) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    // A name with a NUL raises the system code in both modes, and file "a", which the name would
    // address if cut at the NUL, is left alone.
    EXPECT_RAISES(SFile(name, mode), ZError, kSystemError);
  }
  EXPECT_EQ(dir_.ReadFile("a"), "exists");
}

TEST_F(SFileTest, NamesPassThroughAliasResolution) {
  // "plaindata#out.txt" resolves through the alias registered as "PLAINDATA" to the temporary
  // folder, so the letter case of the alias does not matter here; ClearAliases keeps it from
  // reaching later tests.
  RegisterAlias("PLAINDATA", Name(""));
  {
    SFile file("plaindata#out.txt", ZFileMode::kReplace);
    EXPECT_EQ(file.name(), Name("out.txt"));
    file.SWrite(std::string("via alias"));
  }
  ClearAliases();
  EXPECT_EQ(dir_.ReadFile("out.txt"), "via alias\r\n");
}

}  // namespace
}  // namespace tef
