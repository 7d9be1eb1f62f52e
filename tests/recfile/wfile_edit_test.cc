/*
 * Checks how WEditFile changes a compound record file in place: deleting, updating, inserting,
 * overwriting and relocating records of a logical file, plus the lower-level prefix and table
 * updates. Every test starts from EditedFile, where logical file 0 holds three 9-byte records from
 * offset 24 and logical file 1 holds one, so EditedRecordAt gives exact offsets. Each edit is
 * checked through the returned address, GPos, the table length from GLogLen and the records WRead
 * then yields in logical order. Several tests reopen the file to show that the table and links
 * were written to disk.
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
using ::tef::testing::EditedFile;
using ::tef::testing::EditedRecordAt;
using ::tef::testing::FillRec;
using ::tef::testing::ReadLogical;
using ::tef::testing::ReadRecord;
using ::tef::testing::WFileTest;

using Records = std::vector<ReadRecord>;

class WFileEditTest : public WFileTest {
 protected:
  // Rewritten before each test, so every test edits a fresh copy with the same offsets.
  void SetUp() override { dir_.WriteFile("a.rf", EditedFile()); }
};

TEST_F(WFileEditTest, DeleteHidesTheRecordAndShrinksTheTable) {
  WFile file(Name("a.rf"));
  const std::uint32_t length = file.GLogLen(0);
  EXPECT_EQ(file.WEditFile(WEdit::kDelete, 0, EditedRecordAt(1), 0, nullptr), EditedRecordAt(1));
  // A 9-byte record ("bb" plus its 7-byte prefix) no longer counts towards the logical length.
  EXPECT_EQ(file.GLogLen(0), length - 9);
  EXPECT_EQ(file.GPos(), EditedRecordAt(1));
  EXPECT_EQ(ReadLogical(file, 0), (Records{{1, "aa"}, {3, "cc"}}));
}

TEST_F(WFileEditTest, UpdateWithTheSameLengthOverwritesInPlace) {
  const std::string before = dir_.ReadFile("a.rf");
  WFile file(Name("a.rf"));
  WRec rec;
  FillRec(&rec, 7, "BB");
  EXPECT_EQ(file.WEditFile(WEdit::kUpdate, 0, EditedRecordAt(1), 0, &rec), EditedRecordAt(1));
  // The same length means no growth, so the total stays the size of the untouched file.
  EXPECT_EQ(file.GTotalLen(), before.size());
  // The prefix (type 2) stays; only the body changed.
  EXPECT_EQ(ReadLogical(file, 0), (Records{{1, "aa"}, {2, "BB"}, {3, "cc"}}));
}

TEST_F(WFileEditTest, UpdateWithAnotherLengthRelocatesIntoTheSamePlace) {
  WFile file(Name("a.rf"));
  const std::uint32_t total = file.GTotalLen();
  const std::uint32_t length = file.GLogLen(0);
  WRec rec;
  FillRec(&rec, 5, "longer body");
  // A longer body cannot fit, so it lands at the old end of data, which is the returned address.
  EXPECT_EQ(file.WEditFile(WEdit::kUpdate, 0, EditedRecordAt(1), 0, &rec), total);
  // 18 is the 7-byte prefix plus the 11-byte body; the old 9 bytes drop out of the logical length
  // but stay in the file.
  EXPECT_EQ(file.GTotalLen(), total + 18);
  EXPECT_EQ(file.GLogLen(0), length - 9 + 18);
  // The order is unchanged, so the reader reaches the moved record from its old place.
  EXPECT_EQ(ReadLogical(file, 0), (Records{{1, "aa"}, {5, "longer body"}, {3, "cc"}}));
  EXPECT_EQ(ReadLogical(file, 1), (Records{{9, "zz"}}));
  WFile again(Name("a.rf"));
  EXPECT_EQ(ReadLogical(again, 0), (Records{{1, "aa"}, {5, "longer body"}, {3, "cc"}}));
  EXPECT_EQ(again.GTotalLen(), dir_.ReadFile("a.rf").size());
}

TEST_F(WFileEditTest, InsertLinksANewRecordAfterPosOrAtTheStart) {
  WFile file(Name("a.rf"));
  WRec rec;
  FillRec(&rec, 4, "after aa");
  // Inserts after "aa"; the fourth argument names the record that followed it.
  file.WEditFile(WEdit::kInsert, 0, EditedRecordAt(0), EditedRecordAt(1), &rec);
  FillRec(&rec, 6, "first");
  // EmptyAdr as the position puts the record first, so the table's start offset moves to the
  // returned address.
  const std::uint32_t first = file.WEditFile(WEdit::kInsert, 0, EmptyAdr, EditedRecordAt(0), &rec);
  EXPECT_EQ(file.GLogOffset(0), first);
  EXPECT_EQ(ReadLogical(file, 0),
            (Records{{6, "first"}, {1, "aa"}, {4, "after aa"}, {2, "bb"}, {3, "cc"}}));
}

TEST_F(WFileEditTest, FileScatteredByManyEditsReadsInLogicalOrder) {
  {
    WFile file(Name("a.rf"));
    WRec rec;
    FillRec(&rec, 5, "B1");  // same length: in place
    file.WEditFile(WEdit::kUpdate, 0, EditedRecordAt(1), 0, &rec);
    FillRec(&rec, 5, "A-long");  // relocated to the end
    const std::uint32_t a_at = file.WEditFile(WEdit::kUpdate, 0, EditedRecordAt(0), 0, &rec);
    FillRec(&rec, 5, "A-longer");  // the relocated record relocated again
    file.WEditFile(WEdit::kUpdate, 0, a_at, 0, &rec);
    FillRec(&rec, 8, "new");
    file.WEditFile(WEdit::kInsert, 0, EditedRecordAt(1), EditedRecordAt(2), &rec);
    file.WEditFile(WEdit::kDelete, 0, EditedRecordAt(2), 0, nullptr);
    FillRec(&rec, 9, "zz2");
    // Relocates the first record of logical file 1, with the next one given 9 bytes on, where its
    // end record stands.
    file.WEditFile(WEdit::kRelocate, 1, file.GLogOffset(1), file.GLogOffset(1) + 9, &rec);
  }
  WFile file(Name("a.rf"));
  EXPECT_EQ(ReadLogical(file, 0), (Records{{5, "A-longer"}, {2, "B1"}, {8, "new"}}));
  EXPECT_EQ(ReadLogical(file, 1), (Records{{9, "zz2"}}));
  // Table lengths keep counting the live bytes of each logical file.
  EXPECT_EQ(file.GLogLen(0), 15u + 9u + 10u + 8u);
  // Logical 0 counts 15 for "A-longer" with its prefix, 9 for "B1", 10 for "new" and 8 for the end
  // record; logical 1 counts 10 for "zz2" and 8; bytes left behind by relocation and deletion are
  // not counted.
  EXPECT_EQ(file.GLogLen(1), 10u + 8u);
}

TEST_F(WFileEditTest, OverwriteNeedsTheSameLength) {
  WFile file(Name("a.rf"));
  WRec rec;
  FillRec(&rec, 0, "xyz");
  // "xyz" is 3 bytes against the 2 of "aa", so overwrite refuses with the file name in the text.
  EXPECT_RAISES_TEXT(file.WEditFile(WEdit::kOverwrite, 0, EditedRecordAt(0), 0, &rec), ZError, kWLenDiffers,
                     Name("a.rf"));
  FillRec(&rec, 0, "xy");
  rec.Adr = EditedRecordAt(2);
  // The same length succeeds; the stored type 1 stays although the buffer held type 0.
  EXPECT_EQ(file.WEditFile(WEdit::kOverwrite, 0, EditedRecordAt(0), 0, &rec), EditedRecordAt(0));
  // The position afterwards is taken from the buffer's Adr.
  EXPECT_EQ(file.GPos(), EditedRecordAt(2));
  EXPECT_EQ(ReadLogical(file, 0), (Records{{1, "xy"}, {2, "bb"}, {3, "cc"}}));
}

TEST_F(WFileEditTest, PrefixAndTableUpdates) {
  WFile file(Name("a.rf"));
  // Linking "aa" to "cc" makes reading skip "bb".
  EXPECT_EQ(file.WUpdatePrefix(EditedRecordAt(0), EditedRecordAt(2), 0), 2);
  EXPECT_EQ(ReadLogical(file, 0), (Records{{1, "aa"}, {3, "cc"}}));
  // Type 0x80 marks "cc" deleted, so only "aa" is left.
  EXPECT_EQ(file.WUpdatePrefix(EditedRecordAt(2), static_cast<char>(0x80)), 2);
  EXPECT_EQ(ReadLogical(file, 0), (Records{{1, "aa"}}));
  // Moving the table's start offset to "bb" makes it the first record read; "cc" stays deleted.
  file.WUpdateLogInfo(0, EditedRecordAt(1));
  EXPECT_EQ(ReadLogical(file, 0), (Records{{2, "bb"}}));
  // An offset equal to the total length is already past the data.
  EXPECT_RAISES(file.WUpdateLogInfo(0, file.GTotalLen()), ZError, kWSeekBeyond);
  // Only logical files 0 and 1 exist.
  EXPECT_RAISES(file.WUpdateLogInfo(2, EditedRecordAt(0)), ZError, 0);
  WFile again(Name("a.rf"));
  // The new start offset was written to the table on disk.
  EXPECT_EQ(again.GLogOffset(0), EditedRecordAt(1));
}

TEST_F(WFileEditTest, UnknownKindDoesNothing) {
  const std::string before = dir_.ReadFile("a.rf");
  WFile file(Name("a.rf"));
  WRec rec;
  // An unknown kind returns 0 and leaves every byte of the file as it was.
  EXPECT_EQ(file.WEditFile(static_cast<WEdit>(9), 0, EditedRecordAt(0), 0, &rec), 0u);
  EXPECT_EQ(dir_.ReadFile("a.rf"), before);
}

TEST_F(WFileEditTest, ReadOnlyFileRefusesEdits) {
  // The second argument opens the file read-only, so every edit kind raises.
  WFile file(Name("a.rf"), true);
  WRec rec;
  FillRec(&rec, 0, "xy");
  EXPECT_RAISES(file.WEditFile(WEdit::kOverwrite, 0, EditedRecordAt(0), 0, &rec), ZError, 0);
  EXPECT_RAISES(file.WEditFile(WEdit::kDelete, 0, EditedRecordAt(0), 0, nullptr), ZError, 18);
  EXPECT_RAISES(file.WEditFile(WEdit::kRelocate, 0, EditedRecordAt(0), 0, &rec), ZError, 0);
  // Logical file 2 lies beyond the table.
  EXPECT_RAISES(file.WEditFile(WEdit::kDelete, 2, EditedRecordAt(0), 0, nullptr), ZError, 0);
}

}  // namespace
}  // namespace tef
