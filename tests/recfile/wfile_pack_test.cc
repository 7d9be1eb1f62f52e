/*
 * Checks record packing: WBCreatFile starts gathering logical records for a logical file, WPut
 * stores each into physical records of at most 19999 body bytes, and WBCloseFile writes them out;
 * WBOpenFile and WGet read them back. Records are packed with a delimiter, with a 2-byte length
 * before each, or at a fixed length, and each form is round-tripped through several physical
 * records. Other tests cover starting another build while packing, resuming at a position
 * remembered with GLastGet, refusals of bad input or broken packing, and the buffer pool that the
 * packing buffers come from and return to.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "recfile/buf_pool.h"
#include "recfile/wfile.h"
#include "tests/recfile/wfile_test_util.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

using namespace tef::literals;
using ::tef::testing::Compound;
using ::tef::testing::EofRecord;
using ::tef::testing::Le16;
using ::tef::testing::ReadLogical;
using ::tef::testing::Record;
using ::tef::testing::WFileTest;

// Logical records of varied lengths summing well beyond one physical record.
std::vector<std::string> ManyRecords() {
  // Lengths are 1 + (i * 37) % 300, so 1 to 300 bytes: i = 0 gives 1 byte of 'a', i = 10 gives 71
  // bytes of 'k'; 400 of them far exceed one physical record.
  std::vector<std::string> records;
  for (int i = 0; i < 400; ++i) {
    records.push_back(std::string(1 + (i * 37) % 300, static_cast<char>('a' + i % 26)));
  }
  return records;
}

std::vector<std::string> GetAll(WFile& file) {
  std::vector<std::string> records;
  char* out = nullptr;
  int len = 0;
  while (file.WGet(&out, len)) records.emplace_back(out, len);
  // WGet yields true with each record until the packing runs out, then leaves the length at 0.
  EXPECT_EQ(len, 0);
  return records;
}

class WFilePackTest : public WFileTest {
 protected:
  // Three empty logical files for the packing tests to fill.
  void SetUp() override { dir_.WriteFile("a.rf", Compound({"", "", ""})); }
};

TEST_F(WFilePackTest, EveryKindRoundTripsThroughSeveralPhysicalRecords) {
  const std::vector<std::string> records = ManyRecords();
  const struct {
    const char* what;
    const char* delim;
    int fixed;
  } kinds[] = {
      {"delimited", "\r\n", -1}, {"length-prefixed", nullptr, -1}, {"empty delimiter", "", -1}};
  for (const auto& kind : kinds) {
    {
      WFile file(Name("a.rf"));
      // A fixed length of -1 means the records vary in length.
      file.WBCreatFile(1, kind.delim, kind.fixed);
      for (const std::string& record : records) file.WPut(record.data(), record.size());
      file.WBCloseFile(1);
      const auto physical = ReadLogical(file, 1);
      // More than one physical record shows that packing crosses record boundaries.
      EXPECT_GT(physical.size(), 1u) << kind.what;
      for (const auto& rec : physical) EXPECT_LE(rec.body.size(), 19999u) << kind.what;
    }
    WFile file(Name("a.rf"));
    file.WBOpenFile(1, kind.delim, kind.fixed);
    EXPECT_EQ(GetAll(file), records) << kind.what;
  }
}

TEST_F(WFilePackTest, StartingAnotherBuildKeepsTheGatheredRecords) {
  const std::vector<std::string> records = ManyRecords();
  const struct {
    const char* what;
    void (*start)(WFile&);
  } next_builds[] = {{"WCreat_file", [](WFile& file) { file.WCreat_file(2); }},
                     {"WBCreatFile", [](WFile& file) { file.WBCreatFile(2, "|"); }}};
  for (const auto& next : next_builds) {
    {
      WFile file(Name("a.rf"));
      // With the close check off, a build closed by starting another one raises no error.
      file.SCloseCheck(false);
      file.WBCreatFile(1, nullptr, -1);
      for (const std::string& record : records) file.WPut(record.data(), record.size());
      // Starting logical file 2 must first write out the records gathered for 1.
      next.start(file);
      file.WBOpenFile(1, nullptr, -1);
      EXPECT_EQ(GetAll(file), records) << next.what;
      // The build of 2 is closed explicitly; the reopen below shows that 1 was committed too.
      file.WClose_file(2);
    }
    WFile file(Name("a.rf"));
    file.WBOpenFile(1, nullptr, -1);
    EXPECT_EQ(GetAll(file), records) << next.what << ", reopened";
  }
}

// A simple record file has one logical file: packing started again on it
// goes on after the records already gathered.
TEST_F(WFilePackTest, PackingASimpleFileAgainKeepsTheGatheredRecords) {
  const std::vector<std::string> records = ManyRecords();
  const std::size_t half = records.size() / 2;
  {
    WFile file(Name("s.rf"), ZFileMode::kCreate);
    file.WBCreatFile(0, nullptr, -1);
    for (std::size_t i = 0; i < half; ++i) file.WPut(records[i].data(), records[i].size());
    // Calling it again on logical file 0 continues the pack rather than discarding the first half.
    file.WBCreatFile(0, nullptr, -1);
    for (std::size_t i = half; i < records.size(); ++i) {
      file.WPut(records[i].data(), records[i].size());
    }
    file.WBCloseFile(0);
  }
  WFile file(Name("s.rf"), ZFileMode::kRead);
  file.WBOpenFile(0, nullptr, -1);
  EXPECT_EQ(GetAll(file), records);
}

TEST_F(WFilePackTest, FixedLengthRecords) {
  {
    WFile file(Name("a.rf"));
    // Fixed length 4: each record is exactly four bytes with no delimiter or length.
    file.WBCreatFile(2, 4);
    // 1000 + i stays four digits for every i below 6000.
    for (int i = 0; i < 6000; ++i) file.WPut(std::to_string(1000 + i).data(), 4);
    file.WBCloseFile(2);
  }
  WFile file(Name("a.rf"));
  file.WBOpenFile(2, 4);
  char dst[8] = {};
  for (int i = 0; i < 6000; ++i) {
    // The fixed-length WGet returns the record length, and 0 once the records run out.
    ASSERT_EQ(file.WGet(dst), 4) << i;
    ASSERT_EQ(std::string(dst, 4), std::to_string(1000 + i));
  }
  EXPECT_EQ(file.WGet(dst), 0);
}

TEST_F(WFilePackTest, RestartAtARememberedPosition) {
  const std::vector<std::string> records = ManyRecords();
  {
    WFile file(Name("a.rf"));
    file.WBCreatFile(0, "|");
    for (const std::string& record : records) file.WPut(record.data(), record.size());
    file.WBCloseFile(0);
  }
  WFile file(Name("a.rf"));
  file.WBOpenFile(0, "|");
  // GLastGet gives the full address of each record just fetched, kept here for restarting.
  std::vector<FullAdr> where;
  char* out = nullptr;
  while (file.WGet(&out) > 0) where.push_back(file.GLastGet());
  ASSERT_EQ(where.size(), records.size());
  // Fetched out of order and ending with 251, so the plain read after the loop gets 252.
  for (std::size_t i : {std::size_t{399}, std::size_t{3}, std::size_t{250}, std::size_t{251}}) {
    FullAdr at = where[i];
    // The position form reads the record at the remembered address.
    const int len = file.WGet(&out, &at);
    EXPECT_EQ(std::string(out, len), records[i]) << "record " << i;
  }
  // Reading goes on after the last record fetched.
  EXPECT_EQ(file.WGet(&out), static_cast<int>(records[252].size()));
}

TEST_F(WFilePackTest, SimpleFilePacking) {
  { WFile file(Name("s.rf"), ZFileMode::kReplace); }
  {
    // The kReplace open above left an empty file; creating over an existing file asks first,
    // answered yes here.
    presenter_.SetNextAnswerYes();
    WFile file(Name("s.rf"), ZFileMode::kCreate);
    file.WBCreatFile(0, nullptr, -1);
    file.WPut("one", 3);
    file.WPut("two", 3);
    // The destructor commits and ends the file.
  }
  // In the length-prefixed form each record is its 2-byte little-endian length and body, all
  // inside one type-0 physical record, followed by the end record.
  EXPECT_EQ(dir_.ReadFile("s.rf"), Record(0, Le16(3) + "one" + Le16(3) + "two") + EofRecord());
  WFile file(Name("s.rf"), ZFileMode::kRead);
  // 25 is the 17-byte physical record (7 + 10) plus the 8-byte end record.
  EXPECT_EQ(file.WBOpenFile(0, nullptr, -1), 25u);
  EXPECT_EQ(GetAll(file), (std::vector<std::string>{"one", "two"}));
}

TEST_F(WFilePackTest, PutRefusesWhatCannotBeStored) {
  WFile file(Name("a.rf"));
  EXPECT_RAISES(file.WPut("x", 1), ZError, 0);  // no packing started
  file.WBCreatFile(1, "\r\n");
  // A zero length is refused with its own text.
  EXPECT_RAISES_TEXT(file.WPut("x", 0), ZError, testing::kAnyNumber,
                     "Для файла "_w + Name("a.rf") + " задана нулевая длина логической записи1"_w);
  // 19998 bytes plus the 2-byte delimiter exceed the 19999-byte body limit.
  const std::string big(19998, 'x');
  std::optional<ZError> too_big;
  ASSERT_TRUE(testing::Raises<ZError>([&] { file.WPut(big.data(), big.size()); },
                                      testing::kAnyNumber, std::nullopt, &too_big));
  // The text names the length that was refused.
  EXPECT_NE(too_big->Text().find("19998"), std::string::npos) << too_big->Text();
  EXPECT_RAISES(file.WPut(big.data(), -1), ZError, 0);
  // 19997 plus the 2-byte delimiter fills a body exactly: 19999.
  file.WPut(big.data(), 19997);
  file.WBCloseFile(1);
  EXPECT_EQ(ReadLogical(file, 1).front().body.size(), 19999u);

  WFile simple(Name("s.rf"), ZFileMode::kReplace);
  // A fixed length of 8 on a simple file; zero is still refused.
  simple.WBCreatFile(0, 8);
  EXPECT_RAISES_TEXT(simple.WPut("x", 0), ZError, testing::kAnyNumber,
                     "Для файла "_w + Name("s.rf") + " задана нулевая длина логической записи-1"_w);
}

TEST_F(WFilePackTest, GetRefusesBrokenPacking) {
  // Logical 0 lacks a final delimiter, 1 announces 9 bytes but holds 5, and 2 holds five bytes.
  dir_.WriteFile(
      "b.rf", Compound({Record(0, "abc;def"), Record(0, Le16(9) + "short"), Record(0, "12345")}));
  WFile file(Name("b.rf"));
  char* out = nullptr;
  int len = 0;
  file.WBOpenFile(0, ";");
  // "abc" ends at the first ';'.
  ASSERT_TRUE(file.WGet(&out, len));
  EXPECT_EQ(std::string(out, len), "abc");
  // "def" has no ';' after it.
  EXPECT_RAISES_TEXT(file.WGet(&out, len), ZError, testing::kAnyNumber,
                     "Для файла "_w + Name("b.rf") + " не найден конец логической записи"_w);

  file.WBOpenFile(1, nullptr, -1);
  EXPECT_RAISES_TEXT(
      file.WGet(&out, len), ZError, testing::kAnyNumber,
      "Для файла "_w + Name("b.rf") + " длина записи превышает длину остатка буфера"_w);

  // With a fixed length of 2, "12" and "34" come out and the leftover "5" is refused.
  file.WBOpenFile(2, 2);
  ASSERT_TRUE(file.WGet(&out, len));
  ASSERT_TRUE(file.WGet(&out, len));
  EXPECT_RAISES(file.WGet(&out, len), ZError, 0);
  // A fixed length of 0 is refused on the first read.
  file.WBOpenFile(2, 0);
  EXPECT_RAISES(file.WGet(&out, len), ZError, 0);
  // Only three logical files exist.
  EXPECT_RAISES(file.WBOpenFile(3, 2), ZError, 0);
}

TEST_F(WFilePackTest, PoolBuffersAreGivenBack) {
  WRec* first = GetBuf();
  WRec* second = GetBuf();
  FreeBuf(first);
  FreeBuf(second);
  // The pool's count once both buffers are back in it.
  const int count = GBufCount();
  {
    WFile file(Name("a.rf"));
    file.SCloseCheck(false);
    file.WBCreatFile(1, nullptr, -1);
    file.WPut("x", 1);
    file.WBOpenFile(0, nullptr, -1);  // both packing buffers held
  }
  // The destructor gave both packing buffers back to the pool.
  EXPECT_EQ(GBufCount(), count);
  // The same buffers come back, in the order they were freed before.
  EXPECT_EQ(GetBuf(), first);
  EXPECT_EQ(GetBuf(), second);
  FreeBuf(first);
  FreeBuf(second);
  WFile file(Name("a.rf"));
  // The destructor wrote out the pending record as one physical record.
  EXPECT_EQ(ReadLogical(file, 1).size(), 1u);
}

}  // namespace
}  // namespace tef
