/*
 * Exercises the record-file utilities on files in a temporary folder: creating compound files and
 * skeletons, measuring and reclaiming dead space, copying logical files, converting text to
 * records and back, copying plain files and finding the configuration folder. Inputs are built
 * from the shared helpers (Le32, Record, Compound, WriteScattered) or by the utilities themselves,
 * and the checks compare raw bytes, what WFile reads back, and what the presenter was asked to
 * show. Most utilities report failure by returning true and showing a message, so tests check both
 * the result and the count of shown messages.
 */
#include "recfile/rec_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "messages/errors.h"
#include "platform/cp1251.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/publish.h"
#include "recfile/wfile.h"
#include "tests/recfile/rec_utils_test_util.h"
#include "tests/recfile/wfile_test_util.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

using namespace tef::literals;
using ::tef::testing::Compound;
using ::tef::testing::EofRecord;
using ::tef::testing::HoldsStagingFile;
using ::tef::testing::Le16;
using ::tef::testing::Le32;
using ::tef::testing::LogicalContents;
using ::tef::testing::ReadContents;
using ::tef::testing::ReadLogical;
using ::tef::testing::ReadRecord;
using ::tef::testing::Record;
using ::tef::testing::ScatteredContents;
using ::tef::testing::TextBody;
using ::tef::testing::WFileTest;
using ::tef::testing::WriteScattered;

using Records = std::vector<ReadRecord>;

// n end records in a row, the tail that a freshly created compound file holds for n empty logical
// files.
std::string Eofs(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += EofRecord();
  return bytes;
}

class RecUtilsTest : public WFileTest {
 protected:
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(dir_.path() / relative);
  }
};

// --- creat_bf, creat_bfsp ---

TEST_F(RecUtilsTest, EmptyCompoundFileWithoutVersion) {
  // Traced layout: the header holds the total length 56 and the count 3; each of the three table
  // entries is an offset and a length of 8, pointing at one end record at 32, 40 or 48; 32 + 3 * 8
  // = 56.
  ASSERT_FALSE(creat_bf(Name("e.rf"), 3, nullptr));
  EXPECT_EQ(dir_.ReadFile("e.rf"), Le32(56) + Le32(3) + Le32(32) + Le32(8) + Le32(40) + Le32(8) +
                                       Le32(48) + Le32(8) + Eofs(3));
  EXPECT_EQ(ReadContents(Name("e.rf")), (LogicalContents{{}, {}, {}}));
}

TEST_F(RecUtilsTest, EmptyCompoundFileWithTheProgramsVersion) {
  // Leaving the version argument out writes TEFVER as a record in logical file 0.
  ASSERT_FALSE(creat_bf(Name("v.rf"), 3));
  const std::string version = TEFVER;
  const std::string bytes = dir_.ReadFile("v.rf");
  // The first 56 bytes stay as they were, and logical file 0 is written again after them as a
  // 7-byte prefix with the version, then an 8-byte end record.
  EXPECT_EQ(bytes.size(), 56 + 7 + version.size() + 8);
  WFile file(Name("v.rf"), true);
  EXPECT_EQ(file.GLogOffset(0), 56u);
  EXPECT_EQ(file.GLogLen(0), 7 + version.size() + 8);
  EXPECT_EQ(file.GTotalLen(), bytes.size());
  EXPECT_EQ(ReadLogical(file, 0), (Records{{0, version}}));
  EXPECT_EQ(file.CompareVersion(), kVerEqual);
  // The first slot of logical file 0 (an end record) is now dead.
  EXPECT_EQ(def_unused(Name("v.rf")), 100 - 100 * (7 + 7 + 8 + 8 + 8) / (78 - 32));
}

TEST_F(RecUtilsTest, CreationFailuresAreShownAndGiveTrue) {
  // Counts of -1 and 268435456 are both refused, as is a skeleton of -1 files, one message each.
  EXPECT_TRUE(creat_bf(Name("n.rf"), -1, nullptr));
  EXPECT_TRUE(creat_bf(Name("n.rf"), 268435456, nullptr));
  EXPECT_TRUE(creat_bfsp(Name("n.rf"), -1));
  ASSERT_EQ(presenter_.shown().size(), 3u);
  EXPECT_NE(presenter_.shown()[0].text.find("недопустимое число лог. файлов -1"_w),
            std::string::npos)
      << presenter_.shown()[0].text;
  // A refused count creates no file at all.
  EXPECT_FALSE(Exists("n.rf"));
  // A folder that does not exist fails with a fourth message.
  EXPECT_TRUE(creat_bf(Name("no/such/folder.rf"), 1));
  EXPECT_EQ(presenter_.shown().size(), 4u);
}

TEST_F(RecUtilsTest, AnExistingFileIsReplacedOnlyWithConsent) {
  dir_.WriteFile("x.rf", "keep me");
  EXPECT_TRUE(creat_bf(Name("x.rf"), 1, nullptr));  // the question is answered no
  EXPECT_EQ(dir_.ReadFile("x.rf"), "keep me");
  presenter_.SetNextAnswerYes();
  EXPECT_FALSE(creat_bf(Name("x.rf"), 1, nullptr));
  // Once consent is given, the one-file layout is written: total 24, count 1, entry (16, 8) and a
  // single end record.
  EXPECT_EQ(dir_.ReadFile("x.rf"), Le32(24) + Le32(1) + Le32(16) + Le32(8) + EofRecord());
}

TEST_F(RecUtilsTest, ASkeletonHoldsOnlyHeaderAndZeroTable) {
  // A skeleton holds a total length of 0, the count, and 8 zero bytes for each table entry, with
  // no end records after them.
  ASSERT_FALSE(creat_bfsp(Name("s.rf"), 2));
  EXPECT_EQ(dir_.ReadFile("s.rf"), Le32(0) + Le32(2) + std::string(16, '\0'));
}

// --- def_unused ---

TEST_F(RecUtilsTest, DeadSpaceShare) {
  const struct {
    const char* what;
    std::string bytes;
    int share;
  } cases[] = {
      {"written in one pass", Compound({Record(1, "abc"), ""}), 0},
      // 32 record bytes, 16 of them in the table: half dead.
      {"half dead", Compound({Record(1, "abcdefghijklmnopq")}).replace(12, 4, Le32(16)), 50},
      // 100 - trunc(100 * 8 / 9) = 12: the share is truncated, not rounded.
      {"truncated", Le32(25) + Le32(1) + Le32(16) + Le32(8) + EofRecord() + "x", 12},
      {"no record bytes at all", Le32(8) + Le32(0), 0},
      {"table claims more than the file holds",
       Compound({Record(1, "abc")}).replace(12, 4, Le32(1000)), 0},
  };
  // d.rf is written again for each case, so no case sees bytes left by an earlier one.
  for (const auto& c : cases) {
    dir_.WriteFile("d.rf", c.bytes);
    EXPECT_EQ(def_unused(Name("d.rf")), c.share) << c.what;
  }
  // Odd inputs, such as no record bytes or a table claiming more than the file holds, give 0
  // without showing anything.
  EXPECT_TRUE(presenter_.shown().empty());
}

// A 3-byte file cannot be opened as a compound file and a missing file cannot be opened at all;
// each gives -1 and shows one message.
TEST_F(RecUtilsTest, DeadSpaceOfAFileThatCannotBeOpenedIsShownAndMinusOne) {
  dir_.WriteFile("bad.rf", "abc");
  EXPECT_EQ(def_unused(Name("bad.rf")), -1);
  EXPECT_EQ(def_unused(Name("missing.rf")), -1);
  EXPECT_EQ(presenter_.shown().size(), 2u);
}

// --- compress_bf ---

TEST_F(RecUtilsTest, CompactingReclaimsTheSpaceOfEdits) {
  WriteScattered(Name("c.rf"));
  ASSERT_EQ(ReadContents(Name("c.rf")), ScatteredContents());
  // The edits must have left dead space, or compacting would prove nothing.
  ASSERT_GT(def_unused(Name("c.rf")), 0);

  // A min of 1 is at or below the share, so the file is rewritten.
  ASSERT_FALSE(compress_bf(Name("c.rf"), 1));
  EXPECT_EQ(ReadContents(Name("c.rf")), ScatteredContents());
  EXPECT_EQ(def_unused(Name("c.rf")), 0);
  EXPECT_FALSE(HoldsStagingFile(dir_.path()));
  // The file is now as if written in one pass: the logical files lie one
  // after another from the table's end, with no continuation address, and
  // the total length is the file's size.
  WFile file(Name("c.rf"), true);
  // 8 header bytes plus one 8-byte table entry for each of the 3 logical files puts logical file 0
  // at 32.
  std::uint32_t expected_offset = 8 + 8 * 3;
  WRec rec;
  for (std::uint32_t n = 0; n < 3; ++n) {
    EXPECT_EQ(file.GLogOffset(n), expected_offset) << n;
    file.WOpen_file(n);
    while (file.WRead(&rec)) EXPECT_EQ(rec.Adr, EmptyAdr) << n;
    expected_offset += file.GLogLen(n);
  }
  EXPECT_EQ(file.GTotalLen(), expected_offset);
  EXPECT_EQ(dir_.ReadFile("c.rf").size(), expected_offset);
  EXPECT_TRUE(presenter_.shown().empty());
}

// A min above the share, whether 101 or the share plus one, skips the rewrite and still returns
// false, which is not a failure.
TEST_F(RecUtilsTest, CompactingBelowMinChangesNothing) {
  WriteScattered(Name("c.rf"));
  const std::string before = dir_.ReadFile("c.rf");
  const int share = def_unused(Name("c.rf"));
  EXPECT_FALSE(compress_bf(Name("c.rf"), 101));
  EXPECT_FALSE(compress_bf(Name("c.rf"), share + 1));
  EXPECT_EQ(dir_.ReadFile("c.rf"), before);
  EXPECT_FALSE(HoldsStagingFile(dir_.path()));
  // At exactly min it is done.
  EXPECT_FALSE(compress_bf(Name("c.rf"), share));
  EXPECT_EQ(def_unused(Name("c.rf")), 0);
}

TEST_F(RecUtilsTest, ADamagedFileIsLeftUntouched) {
  // The record "abc" claims 3000 bytes: the table is fine, reading is not.
  const std::string damaged =
      Compound({Record(1, "abc"), Record(2, "x")}).replace(24 + 5, 2, Le16(3000));
  dir_.WriteFile("bad.rf", damaged);
  EXPECT_TRUE(compress_bf(Name("bad.rf"), 0));
  EXPECT_EQ(dir_.ReadFile("bad.rf"), damaged);
  ASSERT_EQ(presenter_.shown().size(), 1u);
  EXPECT_NE(presenter_.shown()[0].text.find("поврежден"_w), std::string::npos);
}

// A read-only attribute makes the replacement fail; the message holds the name followed by "#(".
TEST_F(RecUtilsTest, AReadOnlyFileIsNeverReplaced) {
  WriteScattered(Name("c.rf"));
  const std::string before = dir_.ReadFile("c.rf");
  ASSERT_TRUE(platform::SetFileAttributes(Name("c.rf"), platform::kAttrReadOnly));
  EXPECT_TRUE(compress_bf(Name("c.rf"), 0));
  EXPECT_EQ(dir_.ReadFile("c.rf"), before);
  ASSERT_EQ(presenter_.shown().size(), 1u);
  EXPECT_NE(presenter_.shown()[0].text.find(Name("c.rf") + "#("), std::string::npos)
      << Cp1251ToUtf8(presenter_.shown()[0].text);
  EXPECT_FALSE(HoldsStagingFile(dir_.path()));
  // The attribute is cleared so the file is writable again after the test.
  ASSERT_TRUE(platform::SetFileAttributes(Name("c.rf"), 0));
}

// A stale file under the staging name does not block compress_bf: it is overwritten, and no
// staging file is left afterwards.
TEST_F(RecUtilsTest, ALeftoverStagingFileIsReplaced) {
  WriteScattered(Name("c.rf"));
  dir_.WriteFile(platform::StagingName("c.rf"), "left over by an earlier run");
  EXPECT_FALSE(compress_bf(Name("c.rf"), 0));
  EXPECT_EQ(ReadContents(Name("c.rf")), ScatteredContents());
  EXPECT_FALSE(HoldsStagingFile(dir_.path()));
}

// --- copy_file ---

TEST_F(RecUtilsTest, CopyingALogicalFileFollowsItsLinks) {
  WriteScattered(Name("from.rf"));
  // The target has two empty logical files; only the first receives the copy.
  ASSERT_FALSE(creat_bf(Name("to.rf"), 2, nullptr));
  {
    WFile from(Name("from.rf"), true);
    WFile to(Name("to.rf"));
    // Logical file 1 of the scattered source goes into logical file 0 of the target; false means
    // success.
    ASSERT_FALSE(copy_file(&from, &to, 1, 0));
    // EmptyAdr here means that no logical file of the target is left open for building.
    EXPECT_EQ(to.GFileInBuild(), EmptyAdr);
  }
  const LogicalContents copied = ReadContents(Name("to.rf"));
  EXPECT_EQ(copied[0], ScatteredContents()[1]);
  EXPECT_EQ(copied[1], Records{});
  WFile to(Name("to.rf"), true);
  to.WOpen_file(0);
  // The copied records carry no continuation address, even though the source chain was scattered.
  WRec rec;
  while (to.WRead(&rec)) EXPECT_EQ(rec.Adr, EmptyAdr);
}

// When either side is a plain record file, copy_file raises a ZError of code 0 that names both
// files, and it shows nothing.
TEST_F(RecUtilsTest, CopyingRefusesASimpleFile) {
  ASSERT_FALSE(creat_bf(Name("c.rf"), 1, nullptr));
  dir_.WriteFile("s.rf", Record(1, "a") + EofRecord());
  WFile compound(Name("c.rf"));
  WFile simple(Name("s.rf"), ZFileMode::kRead);
  for (const bool simple_first : {true, false}) {
    WFile* from = simple_first ? &simple : &compound;
    WFile* to = simple_first ? &compound : &simple;
    EXPECT_RAISES_TEXT(copy_file(from, to, 0, 0), ZError, 0,
                       "При копировании логических файлов "_w + from->GFName() + " или "_w +
                           to->GFName() + " не составной"_w);
  }
  EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(RecUtilsTest, CopyingFailuresAreShownAndLeaveNothingInBuild) {
  dir_.WriteFile("bad.rf",
                 Compound({Record(1, "abc") + Record(2, "def")}).replace(24 + 1, 4, Le32(24)));
  ASSERT_FALSE(creat_bf(Name("to.rf"), 1, nullptr));
  const std::string before = dir_.ReadFile("to.rf");
  {
    WFile from(Name("bad.rf"), true);
    WFile to(Name("to.rf"));
    // The existing comment names the continuation loop; the check that follows shows that even
    // this failure leaves nothing open for building.
    EXPECT_TRUE(copy_file(&from, &to, 0, 0));  // a continuation loop
    EXPECT_EQ(to.GFileInBuild(), EmptyAdr);
    EXPECT_TRUE(copy_file(&from, &to, 5, 0));  // no such logical file
    EXPECT_TRUE(copy_file(nullptr, &to, 0, 0));
  }
  // None of the three failed copies changed a byte of the target.
  EXPECT_EQ(dir_.ReadFile("to.rf"), before);
  EXPECT_EQ(presenter_.shown().size(), 3u);
}

// --- ReorgFile ---

class ReorgFileTest : public RecUtilsTest {
 protected:
  // The work files go to the current folder.
  void SetUp() override {
    // The conversion puts its work files Vrm and LsDa in the current folder, so the test switches
    // to the temporary folder; TearDown checks that both are gone and restores the saved folder.
    saved_ = platform::CurrentHostFolder();
    ASSERT_TRUE(platform::SetCurrentHostFolder(dir_.host()));
  }
  void TearDown() override {
    EXPECT_FALSE(Exists("Vrm"));
    EXPECT_FALSE(Exists("LsDa"));
    EXPECT_TRUE(platform::SetCurrentHostFolder(saved_));
  }

  // Converts text and returns the records written, or nullopt on refusal.
  std::optional<Records> Convert(const std::string& text, bool dos = false, bool latin = false,
                                 WRec* buf = nullptr) {
    dir_.WriteFile("in.txt", text);
    // out.rf is removed before each conversion, so a refusal can be seen by its absence and no
    // replace question is asked.
    std::filesystem::remove(dir_.path() / "out.rf");
    // ReorgFile returns true on refusal.
    if (ReorgFile(Name("in.txt"), Name("out.rf"), buf, dos, latin)) {
      EXPECT_FALSE(Exists("out.rf"));
      return std::nullopt;
    }
    WFile out(Name("out.rf"), ZFileMode::kRead);
    return testing::ReadAll(out);
  }

 private:
  std::string saved_;
};

TEST_F(ReorgFileTest, TwoRecordsSeparatedByABlank) {
  WRec buf;
  // '*' ends a record and stays in its body; the blanks between records are dropped.
  EXPECT_EQ(Convert("first*  second*", false, false, &buf),
            (Records{{0, "first*"}, {0, "second*"}}));
}

TEST_F(ReorgFileTest, LayoutCharactersAreDropped) {
  // Tabs, CR LF and 0x1A are dropped everywhere; a blank inside a record stays, and blanks before
  // the next record are dropped.
  EXPECT_EQ(Convert("a b\tc\r\nd*\r\n  \x1A  e f*\x1A"), (Records{{0, "a bcd*"}, {0, "e f*"}}));
}

TEST_F(ReorgFileTest, Translations) {
  // dos translates the high bytes; latin replaces the listed Latin capitals with the Cyrillic
  // letters of the expected text, leaving lowercase, D and F alone. Both flags apply both
  // translations, and with neither flag the bytes pass unchanged.
  EXPECT_EQ(Convert("\x80\xAF\xE0\xEF\xF4\xF5\xF6\xF7\xF8\xF9\xB0\xF0*", true),
            (Records{{0,
                      "\xC0\xEF\xF0\xFF\xAA\xBA"
                      "Ii\xAF\xBF\xB0\xF0*"}}));
  EXPECT_EQ(Convert("ABCEHKMOPTX DFabc*", false, true), (Records{{0, "АВСЕНКМОРТХ DFabc*"_w}}));
  EXPECT_EQ(Convert("A\x80*", true, true), (Records{{0, "А"_w + std::string("\xC0*")}}));
  EXPECT_EQ(Convert("A\x80*"), (Records{{0, "A\x80*"}}));
}

TEST_F(ReorgFileTest, LongTextsAreReadInChunks) {
  // Three records of 12999 'x' plus '*', each followed by CR LF, make 39009 bytes of text.
  const std::string record(12999, 'x');
  std::string text;
  for (int i = 0; i < 3; ++i) text += record + "*\r\n";
  WRec small(100);  // too small for a chunk: the conversion uses its own
  const auto records = Convert(text, false, false, &small);
  ASSERT_TRUE(records.has_value());
  EXPECT_EQ(*records, Records(3, {0, record + "*"}));
}

TEST_F(ReorgFileTest, RefusedTexts) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"no record end", "abc"},
      {"empty text", ""},
      {"a record longer than 13000 bytes", std::string(13000, 'x') + "*"},
      {"a lone record end", "ab* *"},
      {"a control character", "ab\x01*"},
      {"text after the last record end", "ab*cd"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.text), std::nullopt) << c.what;
  EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(ReorgFileTest, ARecordOf13000BytesIsKept) {
  // 12999 bytes plus '*' is exactly 13000 and is kept, so the limit is inclusive.
  const auto records = Convert(std::string(12999, 'x') + "*");
  ASSERT_TRUE(records.has_value());
  EXPECT_EQ((*records)[0].body.size(), 13000u);
}

TEST_F(ReorgFileTest, FailuresAreShownAndNeverTouchFilesThatWereThere) {
  // A missing input is shown once and refused.
  EXPECT_TRUE(ReorgFile(Name("missing.txt"), Name("out.rf"), nullptr, false, false));
  EXPECT_EQ(presenter_.shown().size(), 1u);
  dir_.WriteFile("in.txt", "ab*");
  dir_.WriteFile("out.rf", "kept");
  EXPECT_TRUE(ReorgFile(Name("in.txt"), Name("out.rf"), nullptr, false, false));  // answered no
  EXPECT_EQ(dir_.ReadFile("out.rf"), "kept");
  // A Vrm already in the current folder makes the conversion refuse: Vrm keeps its bytes and
  // new.rf is never made.
  dir_.WriteFile("Vrm", "someone's");
  EXPECT_TRUE(ReorgFile(Name("in.txt"), Name("new.rf"), nullptr, false, false));
  EXPECT_EQ(dir_.ReadFile("Vrm"), "someone's");
  EXPECT_FALSE(Exists("new.rf"));
  // Vrm is removed so that TearDown's check passes.
  std::filesystem::remove(dir_.path() / "Vrm");
}

// --- WfSf ---

TEST_F(RecUtilsTest, RecordsBackToText) {
  {
    WFile records(Name("r.rf"), ZFileMode::kCreate);
    // Each record becomes one line ended by CR LF; a text record's body is a 2-byte length
    // followed by the text, as TextBody builds it.
    records.WWrite(std::string("line one"));
    records.WWrite(std::string("вторая строка"_w));
    records.WWrite(std::string());
    records.WWrite(1, 1, "x");  // too short for a text: an empty line
  }
  // The old text is longer than the result, so the check also shows that the target is cut to the
  // new length.
  dir_.WriteFile("t.txt", "old text that is longer than the new one");
  ASSERT_FALSE(WfSf(Name("r.rf"), Name("t.txt")));
  EXPECT_EQ(dir_.ReadFile("t.txt"),
            "line one\r\n"_w + std::string("вторая строка\r\n"_w) + "\r\n\r\n");
}

TEST_F(RecUtilsTest, RecordsBackToTextFailures) {
  EXPECT_TRUE(WfSf(Name("missing.rf"), Name("t.txt")));
  // A record with no end record after it makes WfSf fail, and the second message names r.rf.
  dir_.WriteFile("r.rf", Record(1, "abc"));  // no end record
  EXPECT_TRUE(WfSf(Name("r.rf"), Name("t.txt")));
  ASSERT_EQ(presenter_.shown().size(), 2u);
  EXPECT_NE(presenter_.shown()[1].text.find(Name("r.rf")), std::string::npos);
}

// --- DCopyFile, GetDirCfg ---

TEST_F(RecUtilsTest, CopyingAFileReplacesTheTarget) {
  dir_.WriteFile("a.tef", "new");
  dir_.WriteFile("b.tef", "old and longer");
  // The shorter source replaces the longer target entirely.
  DCopyFile(Name("a.tef"), Name("b.tef"));
  EXPECT_EQ(dir_.ReadFile("b.tef"), "new");
  std::optional<ZError> error;
  // A missing source raises a ZError of code 99 whose text begins with "from=>to#(".
  ASSERT_TRUE(testing::Raises<ZError>([&] { DCopyFile(Name("none.tef"), Name("c.tef")); }, 99,
                                      std::nullopt, &error));
  // rfind at position 0 returning 0 checks that the text starts with this prefix.
  EXPECT_EQ(error->Text().rfind(Name("none.tef") + "=>" + Name("c.tef") + "#(", 0), 0u)
      << error->Text();
}

TEST_F(RecUtilsTest, TheConfigurationFolderIsFoundUpwards) {
  const std::string saved = platform::CurrentHostFolder();
  // From Deep, the search climbs through Exe to Tef, the first folder holding CFG; the result ends
  // with "/".
  std::filesystem::create_directories(dir_.path() / "Tef" / "CFG");
  std::filesystem::create_directories(dir_.path() / "Tef" / "Exe" / "Deep");
  ASSERT_TRUE(platform::SetCurrentHostFolder(dir_.host("Tef/Exe/Deep")));
  EXPECT_EQ(GetDirCfg(), Name("Tef/CFG/"));
  ASSERT_TRUE(platform::SetCurrentHostFolder(dir_.host()));
  // From the temporary folder itself, where CFG lies only below, the search raises TZExcept.
  EXPECT_RAISES_TEXT(GetDirCfg(), TZExcept, 0, "Отсутствует директория CFG"_w);
  ASSERT_TRUE(platform::SetCurrentHostFolder(saved));
}

}  // namespace
}  // namespace tef
