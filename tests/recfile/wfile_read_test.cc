/*
 * Checks reading compound and simple record files with WOpen_file and WRead, using files built
 * byte by byte by the shared helpers. Each record is a 1-byte type, a 4-byte address, a 2-byte
 * length and the body. Reading goes in logical order: a deleted record (type 0x80) is skipped, or
 * forwards to its address if it has one; a live record with an address continues there; an "@"
 * body ends the logical file. Further tests cover length limits, raw and positioned reads,
 * seeking, read-only files, simple files and the version comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "recfile/wfile.h"
#include "tests/recfile/wfile_test_util.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

using namespace tef::literals;
using ::tef::testing::Compound;
using ::tef::testing::EofRecord;
using ::tef::testing::Le32;
using ::tef::testing::ReadAll;
using ::tef::testing::ReadLogical;
using ::tef::testing::ReadRecord;
using ::tef::testing::Record;
using ::tef::testing::WFileTest;

using Records = std::vector<ReadRecord>;

class WFileReadTest : public WFileTest {};

TEST_F(WFileReadTest, EmptyLogicalFilesEndAtOnce) {
  dir_.WriteFile("a.rf", Compound({"", "", "", ""}));
  WFile file(Name("a.rf"));
  ASSERT_EQ(file.GCountFile(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) {
    // An empty logical file is only its end record, so opening returns LenEof, the length of that
    // record.
    EXPECT_EQ(file.WOpen_file(i), static_cast<std::uint32_t>(LenEof)) << "logical file " << i;
    WRec rec;
    EXPECT_FALSE(file.WRead(&rec)) << "logical file " << i;
  }
}

TEST_F(WFileReadTest, ReadsEachLogicalFileInOrder) {
  dir_.WriteFile("a.rf", Compound({Record(0, "EXE") + Record(1, "abcd") + Record(2, "data"),
                                   Record(5, "second")}));
  WFile file(Name("a.rf"));
  EXPECT_EQ(ReadLogical(file, 0), (Records{{0, "EXE"}, {1, "abcd"}, {2, "data"}}));
  EXPECT_EQ(ReadLogical(file, 1), (Records{{5, "second"}}));
  // Here GTotalLen counts every byte of the compound file.
  EXPECT_EQ(file.GTotalLen(), dir_.ReadFile("a.rf").size());
}

TEST_F(WFileReadTest, OpenBeyondTheTableIsRefused) {
  dir_.WriteFile("a.rf", Compound({"", ""}));
  WFile file(Name("a.rf"));
  // With two entries only 0 and 1 are valid.
  EXPECT_RAISES_TEXT(file.WOpen_file(2), ZError, 0,
                     "Для файла "_w + Name("a.rf") + " неверен номер лог. файла 2"_w);
}

TEST_F(WFileReadTest, EndOfFileKeepsReturningFalse) {
  dir_.WriteFile("a.rf", Compound({Record(0, "x")}));
  WFile file(Name("a.rf"));
  WRec rec;
  file.WOpen_file(0);
  ASSERT_TRUE(file.WRead(&rec));
  const std::uint32_t eof_at = file.GPos();
  for (int i = 0; i < 100; ++i) {
    ASSERT_FALSE(file.WRead(&rec)) << "call " << i;
    // Repeated reads at the end leave the position on the end record.
    EXPECT_EQ(file.GPos(), eof_at);
  }
}

TEST_F(WFileReadTest, DeletedRecordsAndContinuations) {
  // Physical order: header, A, deleted B (skipped), deleted forwarder to E,
  // C (never reached), live D continuing at F, E continuing at D, F, end.
  const std::uint32_t base = 8 + 8;
  const std::string a = Record(0, "A");
  const std::string b = Record(0x80, "B");
  const std::uint32_t fwd_at = base + a.size() + b.size();
  const std::string c = Record(0, "C");
  // Addresses are filled in once the offsets are known.
  const std::uint32_t c_at = fwd_at + 8;
  const std::uint32_t d_at = c_at + c.size();
  const std::uint32_t e_at = d_at + 8;
  const std::uint32_t f_at = e_at + 8;
  const std::string records = a + b + Record(0x80, "x", e_at) + c + Record(3, "D", f_at) +
                              Record(4, "E", d_at) + Record(6, "F") + EofRecord();
  const std::uint32_t total = base + records.size();
  // The header written by hand: total 80, one logical file at offset 16 with length 64.
  dir_.WriteFile("a.rf", Le32(total) + Le32(1) + Le32(base) + Le32(records.size()) + records);

  WFile file(Name("a.rf"));
  // A, then E (through the forwarder), D (E's continuation), F (D's).
  EXPECT_EQ(ReadLogical(file, 0), (Records{{0, "A"}, {4, "E"}, {3, "D"}, {6, "F"}}));
}

TEST_F(WFileReadTest, RecordLengthLimits) {
  // A body of UseLenRec bytes is the longest accepted.
  const std::string longest(UseLenRec, 'x');
  dir_.WriteFile("ok.rf", Compound({Record(0, longest)}));
  WFile ok(Name("ok.rf"));
  EXPECT_EQ(ReadLogical(ok, 0), (Records{{0, longest}}));

  dir_.WriteFile("long.rf", Compound({Record(0, longest + "y")}));
  WFile too_long(Name("long.rf"));
  too_long.WOpen_file(0);
  WRec rec;
  // The message carries the file name, the refused length 20001 and the limit 20000.
  EXPECT_RAISES_TEXT(too_long.WRead(&rec), ZError, kWTooLong, Name("long.rf") + "|( 20001)|20000");

  dir_.WriteFile("zero.rf", Compound({Record(0, "")}));
  WFile zero(Name("zero.rf"));
  zero.WOpen_file(0);
  // A record with an empty body is refused.
  EXPECT_RAISES(zero.WRead(&rec), ZError, kWZeroLen);
}

TEST_F(WFileReadTest, BodyLargerThanTheBufferIsRefused) {
  dir_.WriteFile("a.rf", Compound({Record(0, "0123456789")}));
  WFile file(Name("a.rf"));
  file.WOpen_file(0);
  // A buffer of capacity 4 cannot take the 10-byte body.
  WRec small(4);
  EXPECT_RAISES(file.WRead(&small), ZError, kWTooLong);
  // A null buffer is refused too.
  EXPECT_RAISES(file.WRead(nullptr), ZError, 0);
}

TEST_F(WFileReadTest, AtBodyEndsTheLogicalFileWhateverItsType) {
  // The "@" body ends reading even with type 7, so "B" is never reached.
  dir_.WriteFile("a.rf", Compound({Record(0, "A") + Record(7, "@") + Record(0, "B")}));
  WFile file(Name("a.rf"));
  EXPECT_EQ(ReadLogical(file, 0), (Records{{0, "A"}}));
}

TEST_F(WFileReadTest, PositionedAndRawReads) {
  // A deleted record whose address, 40, is never followed here.
  const std::string first = Record(0x80, "del", 40);
  dir_.WriteFile("a.rf", Compound({first + Record(2, "two") + Record(3, "three")}));
  WFile file(Name("a.rf"));
  WRec rec;
  const std::uint32_t start = file.GLogOffset(0);

  // The raw form returns the deleted record as it is and moves nothing.
  file.WOpen_file(0);
  // The raw form (true) skips nothing and follows no address.
  ASSERT_TRUE(file.WRead(&rec, true));
  EXPECT_EQ(rec.Type, 0x80);
  EXPECT_EQ(rec.Adr, 40u);
  EXPECT_EQ(std::string(rec.Buf, rec.Len), "del");
  EXPECT_EQ(file.GPos(), start);

  // Both earlier records are 10 bytes (7-byte prefix plus 3), so "three" starts 20 bytes after the
  // logical start.
  const std::uint32_t three_at = start + first.size() + 10;
  // Reads at an absolute offset and records it as the last record read.
  ASSERT_TRUE(file.WRead(three_at, &rec));
  EXPECT_EQ(std::string(rec.Buf, rec.Len), "three");
  EXPECT_EQ(file.GLastRec(), three_at);

  int pos = static_cast<int>(start + first.size());
  // The int form reads at pos and advances it to the next record.
  ASSERT_TRUE(file.WRead(&rec, pos));
  EXPECT_EQ(std::string(rec.Buf, rec.Len), "two");
  EXPECT_EQ(pos, static_cast<int>(three_at));

  EXPECT_RAISES(file.WSeek(file.GTotalLen() + 1), ZError, kWSeekBeyond);
  // Seeking exactly to the end of the data is allowed.
  file.WSeek(file.GTotalLen());
}

TEST_F(WFileReadTest, SeekBeyondTheDataNamesFileAndOffset) {
  dir_.WriteFile("a.rf", Compound({""}));
  WFile file(Name("a.rf"));
  // The message holds the file name and the offset asked for.
  EXPECT_RAISES_TEXT(file.WSeek(1000), ZError, kWSeekBeyond, Name("a.rf") + "|1000");
}

TEST_F(WFileReadTest, ReadOnlyCompoundFileReads) {
  dir_.WriteFile("a.rf", Compound({Record(1, "one")}));
  WFile file(Name("a.rf"), true);
  EXPECT_EQ(ReadLogical(file, 0), (Records{{1, "one"}}));
  WRec rec;
  rec.Len = 3;
  // Edit-writes on a read-only file are refused.
  EXPECT_RAISES(file.WWriteEdit(&rec), ZError, 0);
}

TEST_F(WFileReadTest, SimpleFileReadsAsOneLogicalFile) {
  dir_.WriteFile("s.rf", Record(1, "one") + Record(2, "two") + EofRecord());
  WFile file(Name("s.rf"), ZFileMode::kRead);
  // Without a table, the whole file is one logical file read straight from the start.
  EXPECT_FALSE(file.GIsCompound());
  EXPECT_EQ(file.GCountFile(), 1u);
  EXPECT_EQ(ReadAll(file), (Records{{1, "one"}, {2, "two"}}));
  // Opening a logical file needs a compound file.
  EXPECT_RAISES_TEXT(file.WOpen_file(0), ZError, testing::kAnyNumber,
                     "Для файла "_w + Name("s.rf") + " невозможна открытие логического файла"_w);
}

TEST_F(WFileReadTest, CompareVersionReadsTheFirstRecordOfLogicalFileZero) {
  // The program's own version is 5-2.9.0.
  const struct {
    std::string text;
    int expected;
  } cases[] = {{"5-2.9.0", kVerEqual}, {"5-2.9.1", kVerNewer}, {"5-2.8.5", kVerOlder}};
  for (const auto& c : cases) {
    // Only the first record of logical 0 counts; the second, newer text is ignored.
    dir_.WriteFile("a.rf", Compound({Record(0, c.text) + Record(0, "5-9.9.9"), ""}));
    WFile file(Name("a.rf"));
    EXPECT_EQ(file.CompareVersion(), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace tef
