/*
 * Checks writing: building a logical file of a compound file with WCreat_file, WWrite and
 * WClose_file, what the destructor does with a build still open, clearing, appending a simple file
 * as a group, and writing simple files in each open mode. A built logical file is written after
 * the old end of data and becomes reachable only when closing updates the header total and that
 * file's table entry; the old bytes stay where they were. Exact byte comparisons of the file on
 * disk check layouts, and the misuse cases check the exact error texts. WWrite returns the bytes
 * written: the 7-byte prefix plus the body, with the text form adding a 2-byte length before the
 * text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/file.h"
#include "recfile/wfile.h"
#include "tests/recfile/wfile_test_util.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

using namespace tef::literals;
using ::tef::testing::Compound;
using ::tef::testing::EofRecord;
using ::tef::testing::Le16;
using ::tef::testing::Le32;
using ::tef::testing::ReadAll;
using ::tef::testing::ReadLogical;
using ::tef::testing::ReadRecord;
using ::tef::testing::Record;
using ::tef::testing::WFileTest;

using Records = std::vector<ReadRecord>;

// The stored form of WWrite(text): a type-0 record whose body is the text's 2-byte length and the
// text.
std::string TextRecord(const std::string& text) {
  return Record(0, Le16(static_cast<std::uint16_t>(text.size())) + text);
}

class WFileWriteTest : public WFileTest {
 protected:
  // A compound file with five logical files; 3 holds "old".
  void MakeFive() { dir_.WriteFile("a.rf", Compound({"", "", "", Record(0, "old"), ""})); }
};

TEST_F(WFileWriteTest, ClosingAppendsTheLogicalFileAndItsTableEntry) {
  MakeFive();
  const std::string before = dir_.ReadFile("a.rf");
  // 98 bytes: an 8-byte header, a 40-byte table, four 8-byte empty files and 18 bytes for logical
  // file 3.
  const std::uint32_t old_total = static_cast<std::uint32_t>(before.size());
  {
    WFile file(Name("a.rf"));
    file.WCreat_file(3);
    // 11 is the 7-byte prefix plus "abcd".
    EXPECT_EQ(file.WWrite(1, 4, "abcd"), 11);
    // 13 is the prefix, the 2-byte length and "text".
    EXPECT_EQ(file.WWrite("text"), 13);
    // Not reachable before the close.
    EXPECT_EQ(ReadLogical(file, 3), (Records{{0, "old"}}));
    file.WClose_file(3);
    EXPECT_EQ(file.GFileInBuild(), EmptyAdr);
    EXPECT_EQ(file.GLogOffset(3), old_total);
    // Both records plus the 8-byte end record.
    EXPECT_EQ(file.GLogLen(3), 11u + 13u + 8u);
    EXPECT_EQ(file.GTotalLen(), old_total + 32);
    EXPECT_EQ(ReadLogical(file, 3), (Records{{1, "abcd"}, {0, Le16(4) + "text"}}));
  }
  const std::string after = dir_.ReadFile("a.rf");
  EXPECT_EQ(after.size(), before.size() + 32);
  // The old content stays where it was; only header and entry 3 changed.
  EXPECT_EQ(after.substr(0, 4), Le32(old_total + 32));
  // Entry 3 starts at 8 + 8 * 3 and now holds the new offset and the length 32.
  EXPECT_EQ(after.substr(8 + 8 * 3, 8), Le32(old_total) + Le32(32));
  EXPECT_EQ(after.substr(8 + 8 * 5, before.size() - 8 - 8 * 5), before.substr(8 + 8 * 5));
  EXPECT_EQ(after.substr(old_total), Record(1, "abcd") + TextRecord("text") + EofRecord());
  // No file with the "$$" suffix is left beside the record file.
  EXPECT_FALSE(platform::FileExists(Name("a.rf$$")));
  // Reopened, the table is what was written.
  WFile again(Name("a.rf"));
  EXPECT_EQ(ReadLogical(again, 3), (Records{{1, "abcd"}, {0, Le16(4) + "text"}}));
}

TEST_F(WFileWriteTest, ClosingAnotherNumberClosesTheOneInBuildFirst) {
  MakeFive();
  WFile file(Name("a.rf"));
  file.WCreat_file(3);
  file.WWrite(2, 1, "z");
  // Closing the wrong number closes 3 anyway before raising.
  EXPECT_RAISES_TEXT(file.WClose_file(2), ZError, testing::kAnyNumber,
                     "Для файла "_w + Name("a.rf") + " ошибочно задан номер файла 2 вместо 3"_w);
  // So the record written to 3 is readable and nothing is left in build.
  EXPECT_EQ(ReadLogical(file, 3), (Records{{2, "z"}}));
  EXPECT_EQ(file.GFileInBuild(), EmptyAdr);
}

TEST_F(WFileWriteTest, MisuseIsRefusedWithTheSystemsTexts) {
  MakeFive();
  dir_.WriteFile("s.rf", EofRecord());
  WFile file(Name("a.rf"));
  WFile simple(Name("s.rf"), ZFileMode::kRead);
  const std::string a = Name("a.rf");
  const std::string s = Name("s.rf");
  WRec rec;
  // A one-byte record buffer used by the write cases below.
  rec.Len = 1;
  rec.Buf[0] = 'x';
  const struct {
    const char* what;
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {"write with nothing in build", [&] { file.WWrite(&rec); },
       "Невозможна запись в несуществующий файл TMP"_w},
      {"close with nothing in build", [&] { file.WClose_file(1); },
       "Для файла "_w + a + " не выполнено создание файла 1"_w},
      {"create on a simple file", [&] { simple.WCreat_file(0); },
       "Файл "_w + s + " не является составным"_w},
      {"close on a simple file", [&] { simple.WClose_file(0); },
       "Файл "_w + s + " не является составным"_w},
      {"clear on a simple file", [&] { simple.WClear_file(0); },
       "Для файла "_w + s + " невозможна очистка логического файла"_w},
      {"clear beyond the table", [&] { file.WClear_file(5); },
       "Для файла "_w + a + " неверен номер лог. файла 5"_w},
      {"create beyond the table", [&] { file.WCreat_file(7); },
       "Для файла "_w + a + " неверен номер лог. файла 7"_w},
      {"seek end on a compound file", [&] { file.WSeekEnd(); },
       "Файл "_w + a + " должен быть простым"_w},
      {"append on a compound file", [&] { file.WWriteAppend(&rec); },
       "Файл "_w + a + " должен быть простым"_w},
      {"write a record to a read file", [&] { simple.WWrite(&rec); },
       "Файл "_w + s + " не открыт для записи или дозаписи"_w},
      {"write a text to a read file", [&] { simple.WWrite(std::string("t")); },
       "Файл "_w + s + " не открыт для записи или дозаписи"_w},
      {"write bytes to a read file", [&] { simple.WWrite(0, 1, "t"); },
       "Файл "_w + s + " не открыт только для записи или дозаписи"_w},
      {"edit-write to a read file", [&] { simple.WWriteEdit(&rec); },
       "Файл "_w + s + " не открыт только для записи"_w},
      {"update in a read file", [&] { simple.WUpdate(0, &rec); },
       "Файл "_w + s + " не открыт только для чтения/записи"_w},
  };
  // Each misuse raises with code 0 and exactly the expected text.
  for (const auto& c : cases) {
    EXPECT_TRUE(testing::Raises<ZError>(c.call, 0, c.text)) << c.what;
  }
}

TEST_F(WFileWriteTest, UnstorableBodiesAreRefused) {
  MakeFive();
  WFile file(Name("a.rf"));
  file.WCreat_file(0);
  // A zero-length body.
  EXPECT_RAISES(file.WWrite(0, 0, "x"), ZError, kWZeroLen);
  const std::string too_long(UseLenRec + 1, 'x');
  // One byte over the limit.
  EXPECT_RAISES(file.WWrite(0, UseLenRec + 1, too_long.data()), ZError, kWTooLong);
  // The text form adds 2 bytes, so UseLenRec - 1 becomes UseLenRec + 1.
  EXPECT_RAISES(file.WWrite(std::string(UseLenRec - 1, 'x')), ZError, kWTooLong);
  // A lone "@" would read as the end of the logical file.
  std::optional<ZError> error;
  // The refusal names the file.
  ASSERT_TRUE(testing::Raises<ZError>([&] { file.WWrite(3, 1, "@"); }, testing::kAnyNumber,
                                      std::nullopt, &error));
  EXPECT_NE(error->Text().find(Name("a.rf")), std::string::npos) << error->Text();
  // UseLenRec - 2 plus the 2-byte length fills a body exactly.
  file.WWrite(std::string(UseLenRec - 2, 'x'));
  file.WClose_file(0);
  // Only that record got in; every refused write left nothing behind.
  EXPECT_EQ(ReadLogical(file, 0).size(), 1u);
}

TEST_F(WFileWriteTest, ClearEmptiesInPlace) {
  MakeFive();
  WFile file(Name("a.rf"));
  const std::uint32_t total = file.GTotalLen();
  const std::uint32_t offset = file.GLogOffset(3);
  // Clearing puts an end record at the start of logical file 3 and sets its length, without moving
  // anything.
  file.WClear_file(3);
  EXPECT_EQ(file.GTotalLen(), total);
  EXPECT_EQ(file.GLogLen(3), static_cast<std::uint32_t>(LenEof));
  EXPECT_EQ(ReadLogical(file, 3), Records{});
  // The end record now stands at the old offset.
  EXPECT_EQ(dir_.ReadFile("a.rf").substr(offset, LenEof), EofRecord());
  // The length field of entry 3 lies 4 bytes into the entry at 8 + 8 * 3.
  EXPECT_EQ(dir_.ReadFile("a.rf").substr(8 + 8 * 3 + 4, 4), Le32(LenEof));
}

TEST_F(WFileWriteTest, DestructorClosesTheLogicalFileInBuildAndReports) {
  MakeFive();
  // The destructor raises because the build was never closed, yet commits the records first, as
  // the reopen shows.
  EXPECT_TRUE(testing::Raises<ZError>(
      [&] {
        WFile file(Name("a.rf"));
        file.WCreat_file(2);
        file.WWrite(1, 2, "hi");
      },
      testing::kAnyNumber, "Для файла "_w + Name("a.rf") + " не выполнено закрытие файла 2"_w));
  WFile file(Name("a.rf"));
  EXPECT_EQ(ReadLogical(file, 2), (Records{{1, "hi"}}));
}

TEST_F(WFileWriteTest, DestructorWithoutCloseCheckIsSilent) {
  MakeFive();
  {
    WFile file(Name("a.rf"));
    // With the check off the destructor closes the build without raising.
    file.SCloseCheck(false);
    file.WCreat_file(2);
    file.WWrite(1, 2, "hi");
  }
  WFile file(Name("a.rf"));
  EXPECT_EQ(ReadLogical(file, 2), (Records{{1, "hi"}}));
}

TEST_F(WFileWriteTest, DestructorDuringUnwindingDoesItsDutiesAndDoesNotThrow) {
  MakeFive();
  // A destructor that threw while this exception unwinds would end the program, so it must commit
  // quietly.
  EXPECT_THROW(
      {
        WFile file(Name("a.rf"));
        file.WCreat_file(2);
        file.WWrite(1, 2, "hi");
        throw std::runtime_error("in flight");
      },
      std::runtime_error);
  WFile file(Name("a.rf"));
  EXPECT_EQ(ReadLogical(file, 2), (Records{{1, "hi"}}));
}

TEST_F(WFileWriteTest, CreatingWhileAnotherIsInBuildClosesItAndReports) {
  MakeFive();
  WFile file(Name("a.rf"));
  file.WCreat_file(1);
  file.WWrite(1, 1, "a");
  // Creating 2 first closes 1 and then reports the missing close.
  EXPECT_RAISES_TEXT(file.WCreat_file(2), ZError, testing::kAnyNumber,
                     "Для файла "_w + Name("a.rf") + " не выполнено закрытие файла 1"_w);
  EXPECT_EQ(ReadLogical(file, 1), (Records{{1, "a"}}));
  file.SCloseCheck(false);
  // With the check off, each create closes the previous build silently, so 2 ends up empty.
  file.WCreat_file(2);
  file.WCreat_file(4);
  file.WClose_file(4);
  EXPECT_EQ(ReadLogical(file, 2), Records{});
}

TEST_F(WFileWriteTest, AppendGroupLinksTheSimpleFileAtTheEnd) {
  MakeFive();
  // A simple file with a deleted record between two live ones.
  dir_.WriteFile("g.rf", Record(1, "g1") + Record(0x80, "dead") + Record(2, "g2") + EofRecord());
  dir_.WriteFile("none.rf", EofRecord());
  {
    WFile file(Name("a.rf"));
    // The same group appended to two logical files.
    file.WAppendGroup(3, Name("g.rf"));
    file.WAppendGroup(0, Name("g.rf"));
    const std::uint32_t total = file.GTotalLen();
    // A group with no records adds no bytes.
    file.WAppendGroup(1, Name("none.rf"));
    EXPECT_EQ(file.GTotalLen(), total);
    // 10 for "old", 9 each for "g1" and "g2", 8 for the end record; the 11-byte deleted record is
    // not counted.
    EXPECT_EQ(file.GLogLen(3), 18u + 9u + 9u);
  }
  WFile file(Name("a.rf"));
  EXPECT_EQ(ReadLogical(file, 3), (Records{{0, "old"}, {1, "g1"}, {2, "g2"}}));
  // Logical 0 was empty, so it holds only the group.
  EXPECT_EQ(ReadLogical(file, 0), (Records{{1, "g1"}, {2, "g2"}}));
  EXPECT_EQ(ReadLogical(file, 1), Records{});
  EXPECT_EQ(ReadLogical(file, 4), Records{});
  EXPECT_EQ(file.GTotalLen(), dir_.ReadFile("a.rf").size());
}

// Simple files in modes 1-5: what can be done and what the file holds after.
TEST_F(WFileWriteTest, SimpleFileModes) {
  const std::string existing = Record(1, "one") + EofRecord();
  const struct {
    ZFileMode mode;
    bool writes;        // WWrite allowed
    std::string after;  // file content after two writes (or none) and destruction
  } cases[] = {
      {ZFileMode::kRead, false, existing},
      {ZFileMode::kCreate, true, Record(2, "a") + Record(3, "b") + EofRecord()},
      {ZFileMode::kReplace, false, ""},
      {ZFileMode::kReadWrite, false, existing},
      {ZFileMode::kAppend, true, Record(1, "one") + Record(2, "a") + Record(3, "b") + EofRecord()},
  };
  for (const auto& c : cases) {
    const int mode = static_cast<int>(c.mode);
    dir_.WriteFile("s.rf", existing);
    // Creating over the existing file asks first; the answer here is yes.
    if (c.mode == ZFileMode::kCreate) presenter_.SetNextAnswerYes();
    {
      WFile file(Name("s.rf"), c.mode);
      EXPECT_FALSE(file.GIsCompound()) << "mode " << mode;
      EXPECT_EQ(file.GCountFile(), 1u) << "mode " << mode;
      if (c.writes) {
        // 8 is the 7-byte prefix plus one byte.
        EXPECT_EQ(file.WWrite(2, 1, "a"), 8) << "mode " << mode;
        EXPECT_EQ(file.WWrite(3, 1, "b"), 8) << "mode " << mode;
      } else {
        // These modes refuse writing.
        EXPECT_RAISES(file.WWrite(2, 1, "a"), ZError, 0);
      }
    }
    // kReplace leaves an empty file; kAppend keeps the old record and writes before the end
    // record.
    EXPECT_EQ(dir_.ReadFile("s.rf"), c.after) << "mode " << mode;
  }
}

TEST_F(WFileWriteTest, SimpleFileTotalsAndReading) {
  dir_.WriteFile("s.rf", Record(1, "one") + EofRecord());
  {
    WFile file(Name("s.rf"), ZFileMode::kAppend);
    // The total counts the 10-byte "one" record but not the end record.
    EXPECT_EQ(file.GTotalLen(), 10u);
    file.WWrite(std::string("tx"));
    // The text record adds 7 + 2 + 2 = 11.
    EXPECT_EQ(file.GTotalLen(), 10u + 11u);
    // The bytes written since opening: the one 11-byte text record.
    EXPECT_EQ(file.GWriteLen(), 11u);
  }
  WFile file(Name("s.rf"), ZFileMode::kReadWrite);
  EXPECT_EQ(ReadAll(file), (Records{{1, "one"}, {0, Le16(2) + "tx"}}));
  file.WSeekEnd();
  // The end record starts at 21, after the two records.
  EXPECT_EQ(file.GPos(), 21u);
  WRec rec;
  // Reading at the end record yields nothing.
  EXPECT_FALSE(file.WRead(&rec));
}

TEST_F(WFileWriteTest, WriteAppendGoesToThePhysicalEnd) {
  // This file has no end record.
  dir_.WriteFile("s.rf", Record(1, "one"));
  {
    WFile file(Name("s.rf"), ZFileMode::kReadWrite);
    WRec rec;
    rec.Type = 4;
    // The address 77 is stored as given, as the byte comparison below shows.
    rec.Adr = 77;
    rec.Len = 2;
    rec.Buf[0] = 'n';
    rec.Buf[1] = 'w';
    file.WWriteAppend(&rec);
    // 10 for "one" plus 9 for the new record.
    EXPECT_EQ(file.GTotalLen(), 10u + 9u);
  }
  EXPECT_EQ(dir_.ReadFile("s.rf"), Record(1, "one") + Record(4, "nw"));
}

TEST_F(WFileWriteTest, WriteAppendGoesBeforeTheEndOfFileRecord) {
  for (const ZFileMode mode : {ZFileMode::kReadWrite, ZFileMode::kAppend}) {
    SCOPED_TRACE(static_cast<int>(mode));
    dir_.WriteFile("s.rf", Record(1, "one") + EofRecord());
    {
      WFile file(Name("s.rf"), mode);
      WRec rec;
      rec.Type = 4;
      rec.Len = 2;
      rec.Buf[0] = 'n';
      rec.Buf[1] = 'w';
      file.WWriteAppend(&rec);
    }
    // In both modes the record goes in before the end record, which stays last.
    EXPECT_EQ(dir_.ReadFile("s.rf"), Record(1, "one") + Record(4, "nw") + EofRecord());
  }
}

TEST_F(WFileWriteTest, BadModeIsRefused) {
  dir_.WriteFile("s.rf", EofRecord());
  // The constructor refuses mode 6.
  EXPECT_RAISES(WFile(Name("s.rf"), static_cast<ZFileMode>(6)), ZError, 0);
}

}  // namespace
}  // namespace tef
