// Damaged record files: a good file with one byte changed or cut short must
// give a ZError naming the file and the offset, never a crash, a hang or a
// huge allocation.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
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
using ::tef::testing::Le16;
using ::tef::testing::Le32;
using ::tef::testing::Record;
using ::tef::testing::WFileTest;

// The good file (74 bytes): header, table {24, 34} {58, 16}; logical file 0
// at 24: "first" (12 bytes), at 36: "second!" (14), end record at 50;
// logical file 1 at 58: "x" (8), end record at 66.
std::string Good() { return Compound({Record(1, "first") + Record(2, "second!"), Record(3, "x")}); }
// The cases aim at a record's prefix from these offsets: the byte at +0 marks a deleted forwarder,
// a 32-bit continuation sits at +1 and a 16-bit length at +5.
constexpr std::uint32_t kFirstAt = 24;
constexpr std::uint32_t kSecondAt = 36;

// The string is taken by value, so each case damages its own copy and the good file stays intact.
std::string Put32(std::string bytes, std::size_t at, std::uint32_t value) {
  return bytes.replace(at, 4, Le32(value));
}
std::string Put16(std::string bytes, std::size_t at, std::uint16_t value) {
  return bytes.replace(at, 2, Le16(value));
}

// Reads every logical file to its end, as the update does.
void ReadEverything(const std::string& name) {
  // Each logical file is opened by number and read until WRead returns false. The guard turns a
  // loop the reader misses into a test failure instead of a hang.
  WFile file(name);
  WRec rec;
  for (std::uint32_t n = 0; n < file.GCountFile(); ++n) {
    file.WOpen_file(n);
    for (int guard = 0; file.WRead(&rec); ++guard) {
      ASSERT_LT(guard, 1000) << "no end in logical file " << n;
    }
  }
}

class WFileDamagedTest : public WFileTest {};

// This check shows the undamaged bytes read and that the first record sits where kFirstAt says, so
// the damage below lands on the intended fields.
TEST_F(WFileDamagedTest, TheGoodFileReads) {
  dir_.WriteFile("a.rf", Good());
  ReadEverything(Name("a.rf"));
  WFile file(Name("a.rf"));
  ASSERT_EQ(file.GLogOffset(0), kFirstAt);
}

// The header holds the total length at offset 0 and the file count at 4, then one offset and
// length pair per logical file from 8. Cases expecting number 0 check the text only through
// mentions; kWSeekBeyond, kWTooLong and kWZeroLen name their own message numbers.
TEST_F(WFileDamagedTest, EachDamageGivesANamedError) {
  const std::string good = Good();
  const auto total = static_cast<std::uint32_t>(good.size());
  const struct {
    const char* what;
    std::string bytes;
    int number;            // expected message number
    std::string mentions;  // expected in the text besides the file name
  } cases[] = {
      {"cut inside the header", good.substr(0, 5), 0, " (смещение 0)"_w},
      {"empty file", "", 0, " (смещение 0)"_w},
      {"count claims more than the file holds", Put32(good, 4, 0x10000000), 0,
       "таблица из 268435456 лог. файлов"_w},
      {"count at the maximum", Put32(good, 4, 0xFFFFFFFF), 0, "(смещение 4)"_w},
      {"total beyond the file size", Put32(good, 0, total + 1), 0,
       "длина данных "_w + std::to_string(total + 1)},
      {"file cut short", good.substr(0, total - 3), 0, "длина данных "_w + std::to_string(total)},
      {"total inside the table", Put32(good, 0, 12), 0, "(смещение 0)"_w},
      {"table offset beyond the total", Put32(good, 8, total), 0, "(смещение 8)"_w},
      {"table offset into the header", Put32(good, 16, 4), 0, "(смещение 16)"_w},
      {"table length below an end record", Put32(good, 12, 3), 0, "(смещение 8)"_w},
      {"continuation beyond the total", Put32(good, kFirstAt + 1, total + 100), kWSeekBeyond,
       "|" + std::to_string(total + 100)},
      {"deleted forwarder beyond the total",
       Put32(Put16(good, kFirstAt, 0x80), kFirstAt + 1, 0xFFFFFFF0), kWSeekBeyond, "|4294967280"},
      {"length runs past the end", Put16(good, kSecondAt + 5, 3000), 0,
       "запись по смещению "_w + std::to_string(kSecondAt) + " длиной 3000"_w},
      {"length at the maximum", Put16(good, kFirstAt + 5, 0xFFFF), kWTooLong, "65535"},
      {"zero length", Put16(good, kFirstAt + 5, 0), kWZeroLen, ""},
      {"live record continuing at itself", Put32(good, kFirstAt + 1, kFirstAt), 0,
       "зациклена (смещение "_w + std::to_string(kFirstAt) + ")"},
      {"live records looping", Put32(good, kSecondAt + 1, kFirstAt), 0, "зациклена"_w},
      {"deleted record forwarding to itself",
       Put32(std::string(good).replace(kFirstAt, 1, 1, static_cast<char>(0x81)), kFirstAt + 1,
             kFirstAt),
       0, "зациклена (смещение "_w + std::to_string(kFirstAt) + ")"},
      {"continuation to the total length", Put32(good, kSecondAt + 1, total), 0,
       "запись по смещению "_w + std::to_string(total)},
  };
  // Raises stores the thrown ZError in error, and the ASSERT stops before a missing error could be
  // dereferenced.
  for (const auto& c : cases) {
    dir_.WriteFile("d.rf", c.bytes);
    std::optional<ZError> error;
    ASSERT_TRUE(testing::Raises<ZError>([&] { ReadEverything(Name("d.rf")); }, c.number,
                                        std::nullopt, &error))
        << c.what;
    EXPECT_NE(error->Text().find(Name("d.rf")), std::string::npos)
        << c.what << ": " << error->Text();
    EXPECT_NE(error->Text().find(c.mentions), std::string::npos) << c.what << ": " << error->Text();
  }
}

// A simple file has no header: two 10-byte records at offsets 0 and 10, then the 8-byte end record
// at 20. Append expects the end record in the file's last 8 bytes, hence offset 20-8 = 12, and
// offset 0 for a 3-byte file.
TEST_F(WFileDamagedTest, DamagedSimpleFiles) {
  const std::string good = Record(1, "one") + Record(2, "two") + EofRecord();
  const struct {
    const char* what;
    std::string bytes;
    ZFileMode mode;
    std::string mentions;
  } cases[] = {
      {"cut inside a body", good.substr(0, 19), ZFileMode::kRead,
       "запись по смещению 10 длиной 3"_w},
      {"cut inside a prefix", good.substr(0, 13), ZFileMode::kRead, "по смещению 10"_w},
      {"no end record", good.substr(0, 20), ZFileMode::kRead, "по смещению 20"_w},
      {"length past the end", Put16(good, 5, 500), ZFileMode::kReadWrite,
       "запись по смещению 0 длиной 500"_w},
      {"append without an end record", good.substr(0, 20), ZFileMode::kAppend,
       "нет записи конца файла по смещению 12"_w},
      {"append to a file shorter than an end record", "abc", ZFileMode::kAppend,
       "нет записи конца файла по смещению 0"_w},
  };
  for (const auto& c : cases) {
    dir_.WriteFile("s.rf", c.bytes);
    std::optional<ZError> error;
    ASSERT_TRUE(testing::Raises<ZError>(
        [&] {
          // The guard inside the reading loop stops a loop the reader misses after 100 reads.
          WFile file(Name("s.rf"), c.mode);
          WRec rec;
          for (int guard = 0; file.WRead(&rec); ++guard) ASSERT_LT(guard, 100) << c.what;
        },
        testing::kAnyNumber, std::nullopt, &error))
        << c.what;
    EXPECT_NE(error->Text().find(Name("s.rf")), std::string::npos)
        << c.what << ": " << error->Text();
    EXPECT_NE(error->Text().find(c.mentions), std::string::npos) << c.what << ": " << error->Text();
  }
  // A refused append leaves the file as it was.
  EXPECT_EQ(dir_.ReadFile("s.rf"), "abc");
}

// Edits aimed past the data are refused: an update 3 bytes before the total length, a prefix
// update at the total length, and a delete in logical file -1.
TEST_F(WFileDamagedTest, DamagedEditTargetsAreRefused) {
  dir_.WriteFile("a.rf", Good());
  WFile file(Name("a.rf"));
  WRec rec;
  rec.Len = 2;
  EXPECT_RAISES(file.WUpdate(file.GTotalLen() - 3, &rec), ZError, 0);
  EXPECT_RAISES(file.WUpdatePrefix(file.GTotalLen(), 0), ZError, 0);
  EXPECT_RAISES(file.WEditFile(WEdit::kDelete, -1, kFirstAt, 0, nullptr), ZError, 0);
}

}  // namespace
}  // namespace tef
