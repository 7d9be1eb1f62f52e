/*
 * Tests So_WRec, a view over record bytes that reads and writes the 7-byte prefix: a type byte at
 * offset 0, a 4-byte little-endian address at 1 and a 2-byte length at 5, with the body after
 * them. An end record is a prefix of length 1 whose body byte is '@'. Access beyond the viewed
 * bytes raises TZExcept with kPosErrorCode, naming the method that failed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "recfile/rec_prefix.h"
#include "tests/recfile/recbuf_test_util.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

using testing::Bytes;
using testing::Raises;

TEST(RecPrefixTest, EndOfFileRecordIsTheDocumentedEightBytes) {
  const std::vector<char> documented = Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x40});
  // 12 bytes filled with 0xAA show whether anything is written past the 8 bytes of the end record.
  std::vector<char> bytes(12, '\xAA');
  So_WRec prefix(bytes);

  EXPECT_EQ(prefix.WIsEof(true), bytes.data());
  EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + LenEof), documented);
  EXPECT_EQ(std::vector<char>(bytes.begin() + LenEof, bytes.end()), std::vector<char>(4, '\xAA'))
      << "nothing written past the end record";
  EXPECT_EQ(prefix.GType(), 0);
  EXPECT_EQ(prefix.GAdr(), EmptyAdr);
  EXPECT_EQ(prefix.GiLen(), 1);
  EXPECT_EQ(prefix.GRecLen(), LenEof);
  EXPECT_TRUE(prefix.GIsEof());
}

TEST(RecPrefixTest, WIsEofFalseWritesNothing) {
  std::vector<char> bytes(8, '\x11');
  So_WRec prefix(bytes);
  EXPECT_EQ(prefix.WIsEof(false), bytes.data());
  EXPECT_EQ(bytes, std::vector<char>(8, '\x11'));
}

TEST(RecPrefixTest, FieldsAreLittleEndianAtTheirOffsets) {
  std::vector<char> bytes(7, 0);
  So_WRec prefix(bytes);
  prefix.SType(0x85);
  prefix.SAdr(0x12345678);
  prefix.SiLen(UseLenRec);  // 0x4E20

  // 0x12345678 and 0x4E20 appear lowest byte first, at offsets 1 and 5.
  EXPECT_EQ(bytes, Bytes({0x85, 0x78, 0x56, 0x34, 0x12, 0x20, 0x4E}));
  EXPECT_EQ(prefix.GType(), 0x85);
  EXPECT_EQ(prefix.GAdr(), 0x12345678u);
  EXPECT_EQ(prefix.GiLen(), UseLenRec);
  // The record length is the body length plus the 7 prefix bytes.
  EXPECT_EQ(prefix.GRecLen(), UseLenRec + 7);
}

TEST(RecPrefixTest, EndIsAnyRecordWhoseBodyIsTheSingleAt) {
  const struct {
    std::vector<char> record;
    bool is_eof;
  } cases[] = {
      {Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, '@'}), true},
      {Bytes({0x85, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, '@'}), true},  // deleted type
      {Bytes({0x07, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, '@'}), true},  // with an address
      {Bytes({0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, '@', 'x'}), true},
      {Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 'A'}), false},
      {Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, '@', '@'}), false},
      {Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, '@'}), false},  // length 257
      {Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}), false},       // length 0
  };
  // Only a length of 1 with '@' as the body makes an end record; the type, the address and any
  // bytes after the record do not matter.
  for (auto c : cases) {
    const std::string shown(c.record.begin(), c.record.end());
    EXPECT_EQ(So_WRec(c.record).GIsEof(), c.is_eof) << ::testing::PrintToString(shown);
  }
}

TEST(RecPrefixTest, AccessOutsideTheBytesRaisesThePositionError) {
  std::vector<char> six(6, 0);
  // A view shorter than the 7 prefix bytes, the empty one included, is refused by the constructor.
  EXPECT_TRUE(Raises<TZExcept>([&] { So_WRec{six}; }, kPosErrorCode, "(So_WRec)"));
  EXPECT_TRUE(Raises<TZExcept>([] { So_WRec{std::span<char>()}; }, kPosErrorCode, "(So_WRec)"));

  // A prefix of length 1 whose body byte is not in the view.
  std::vector<char> seven = Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00});
  So_WRec prefix(seven);
  EXPECT_TRUE(Raises<TZExcept>([&] { prefix.GIsEof(); }, kPosErrorCode, "(GIsEof)"));
  // The refused WIsEof raises before writing, which the following check confirms.
  EXPECT_TRUE(Raises<TZExcept>([&] { prefix.WIsEof(true); }, kPosErrorCode, "(WIsEof)"));
  EXPECT_EQ(seven, Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}))
      << "a refused WIsEof writes nothing";
}

}  // namespace
}  // namespace tef
