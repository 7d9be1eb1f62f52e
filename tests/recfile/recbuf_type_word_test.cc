/*
 * Checks the type word that opens each record and the record views laid over a byte span. S_BsRec
 * reads and writes the word's bits, S_IRec, S_WRec and S_BRec add headers of 4, 8 and 12 bytes
 * with a length field, S_BRec also holding two 32-bit links, and SOPS_Title and S_RStru wrap the
 * bare word. Each test builds a little-endian buffer with WithWord or IRecBuffer, lays a view over
 * it, and compares what the view reads or what the buffer holds after a write. Too-short or
 * damaged buffers must raise TZExcept with kPositionCode and the refusing method's name instead of
 * reading past the span.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "recfile/byte_view.h"
#include "recfile/type_word.h"
#include "tests/recfile/recbuf_test_util.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

using testing::Bytes;
using testing::Raises;

// The views store the word low byte first, so the first two bytes are read the same way here.
std::uint16_t Word(const std::vector<char>& bytes) { return LoadLe16(bytes.data()); }

// Twelve zero bytes by default cover the longest header, S_BRec's, so every view can be built over
// the result.
std::vector<char> WithWord(std::uint16_t word, std::size_t size = 12) {
  std::vector<char> bytes(size, 0);
  StoreLe16(bytes.data(), word);
  return bytes;
}

// The table shows the bit layout: 0x4000 is the is-type flag, 0x8000 the deleted flag, and an end
// needs both 0x4000 and 0x2000 (0x2005 is no end). GType and GMaket both drop bit 14 and keep the
// rest, e.g. 0xE123 gives 0xA123.
TEST(TypeWordTest, ReadersSplitTheWordIntoItsBits) {
  const struct {
    std::uint16_t word;
    std::uint16_t type;
    bool is_type, is_del, is_eof;
  } cases[] = {
      {0xC005, 0x8005, true, true, false},  // deleted, is-type, value 5
      {0x4005, 0x0005, true, false, false},
      {0x0005, 0x0005, false, false, false},  // layout number 5
      {0x6000, 0x2000, true, false, true},    // the end mark
      {0xE123, 0xA123, true, true, true},
      {0x2005, 0x2005, false, false, false},  // bit 13 alone is no end
      {0xFFFF, 0xBFFF, true, true, true},
  };
  for (const auto& c : cases) {
    std::vector<char> bytes = WithWord(c.word);
    S_BsRec rec(bytes);
    const std::string shown = "word " + ::testing::PrintToString(c.word);
    EXPECT_EQ(rec.GType(), c.type) << shown;
    EXPECT_EQ(rec.GMaket(), c.type) << shown;
    EXPECT_EQ(rec.GIsType(), c.is_type) << shown;
    EXPECT_EQ(rec.GIsDel(), c.is_del) << shown;
    EXPECT_EQ(rec.GIsEof(), c.is_eof) << shown;
  }
}

// Despite the name, SType and SMaket replace the whole word, SType adding bit 14 (0x1234 becomes
// 0xC005) and SMaket clearing it, while SIsEof(true) writes the bare end word 0x6000, dropping the
// deleted flag and the value.
TEST(TypeWordTest, WritersSetOrClearTheirBitOnly) {
  const struct {
    const char* what;
    std::uint16_t before;
    std::function<void(S_BsRec&)> write;
    std::uint16_t after;
  } cases[] = {
      {"SType(5)", 0x0000, [](S_BsRec& r) { r.SType(5); }, 0x4005},
      {"SType(0x8005)", 0x1234, [](S_BsRec& r) { r.SType(0x8005); }, 0xC005},
      {"SMaket(0x4005)", 0x0000, [](S_BsRec& r) { r.SMaket(0x4005); }, 0x0005},
      {"SMaket(0xA001)", 0xFFFF, [](S_BsRec& r) { r.SMaket(0xA001); }, 0xA001},
      {"SIsType(true)", 0x8005, [](S_BsRec& r) { r.SIsType(true); }, 0xC005},
      {"SIsType(false)", 0xE005, [](S_BsRec& r) { r.SIsType(false); }, 0xA005},
      {"SIsDel(true)", 0x4005, [](S_BsRec& r) { r.SIsDel(true); }, 0xC005},
      {"SIsDel(false)", 0xE005, [](S_BsRec& r) { r.SIsDel(false); }, 0x6005},
      {"SIsEof(false)", 0xE005, [](S_BsRec& r) { r.SIsEof(false); }, 0xC005},
      {"SIsEof(true)", 0x8005, [](S_BsRec& r) { r.SIsEof(true); }, 0x6000},
  };
  for (const auto& c : cases) {
    std::vector<char> bytes = WithWord(c.before);
    S_BsRec rec(bytes);
    c.write(rec);
    EXPECT_EQ(Word(bytes), c.after) << c.what << " on " << c.before;
  }
}

// GEofRec writes the end mark at the start of the span, word 0x6000 then length 0xFFFF, leaves
// bytes 4 and 5 as they were, and returns the span's start.
TEST(TypeWordTest, EndMarkIsWordAndLengthField) {
  std::vector<char> bytes(6, 0x11);
  S_IRec rec(bytes);
  EXPECT_EQ(rec.GEofRec(), bytes.data());
  EXPECT_EQ(bytes, Bytes({0x00, 0x60, 0xFF, 0xFF, 0x11, 0x11}));
  EXPECT_TRUE(rec.GIsEof());
}

// GLenRec is the header size plus the length field, except for an end mark, which counts as its
// header alone; 0x4001 with length 3 gives 4+3 and 8+3, and 0x2001 without bit 14 still adds its
// 0x1000.
TEST(TypeWordTest, RecordLengthOfAnEndMarkIsItsHeaderAlone) {
  const struct {
    std::uint16_t word, len;
    int irec_len, wrec_len;
  } cases[] = {
      {0x6000, 0xFFFF, 4, 8},
      {0x6000, 0x0010, 4, 8},  // an end mark whatever its length says
      {0xE001, 0x0003, 4, 8},  // deleted end mark
      {0x4001, 0x0003, 7, 11},
      {0x0001, 0x0000, 4, 8},
      {0x2001, 0x1000, 4 + 0x1000, 8 + 0x1000},  // bit 13 alone: an ordinary record
  };
  for (const auto& c : cases) {
    std::vector<char> bytes = WithWord(c.word);
    StoreLe16(bytes.data() + 2, c.len);
    EXPECT_EQ(S_IRec(bytes).GLenRec(), c.irec_len) << c.word << "/" << c.len;
    EXPECT_EQ(S_WRec(bytes).GLenRec(), c.wrec_len) << c.word << "/" << c.len;
  }
}

// Consecutive 4-byte-header records: (type, body) each, then an end mark.
std::vector<char> IRecBuffer(const std::vector<std::pair<std::uint16_t, std::string>>& recs) {
  std::vector<char> out;
  for (const auto& [type, body] : recs) {
    std::vector<char> header(4);
    StoreLe16(header.data(), type);
    StoreLe16(header.data() + 2, static_cast<std::uint16_t>(body.size()));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), body.begin(), body.end());
  }
  // The closing end mark uses the same four bytes GEofRec writes.
  const std::vector<char> end = Bytes({0x00, 0x60, 0xFF, 0xFF});
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

// GBody spans the length field's bytes after the 4-byte header, and GptrStru lies two bytes before
// the body. After the loop the view sits on the final end mark, whose body is empty.
TEST(TypeWordTest, IRecWalkVisitsEveryRecordUpToTheEndMark) {
  std::vector<char> bytes = IRecBuffer({{0x4001, "abc"}, {0x0002, ""}, {0xC003, "hello"}});
  std::vector<std::string> bodies;
  std::vector<std::uint16_t> types;
  S_IRec rec(bytes);
  while (!rec.GIsEof()) {
    std::span<char> body = rec.GBody();
    bodies.emplace_back(body.begin(), body.end());
    types.push_back(rec.GType());
    EXPECT_EQ(rec.GptrStru(), body.data() - 2);
    rec = rec.GNextRec();
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"abc", "", "hello"}));
  EXPECT_EQ(types, (std::vector<std::uint16_t>{0x0001, 0x0002, 0x8003}));
  EXPECT_EQ(rec.GptrStru(), bytes.data() + bytes.size() - 2);
  EXPECT_TRUE(rec.GBody().empty());
}

// Every case must throw from GNextRec before a header or body beyond the span is touched; the
// 0xFFFF case overruns like the first, its body being longer than the single byte present.
TEST(TypeWordTest, DamagedIRecBufferRaisesThePositionErrorInsteadOfReadingPastIt) {
  const struct {
    const char* what;
    std::vector<char> bytes;
    const char* error;
  } cases[] = {
      {"length runs past the buffer", Bytes({0x01, 0x40, 0x09, 0x00, 'a', 'b'}), "(GNextRec)"},
      {"no end mark", Bytes({0x01, 0x40, 0x02, 0x00, 'a', 'b'}), "(GNextRec)"},
      {"next header cut short", Bytes({0x01, 0x40, 0x01, 0x00, 'a', 0x00, 0x60}), "(GNextRec)"},
      {"length field of 0xFFFF on a live record", Bytes({0x01, 0x40, 0xFF, 0xFF, 'a'}),
       "(GNextRec)"},
  };
  for (auto c : cases) {
    EXPECT_TRUE(Raises<TZExcept>(
        [&] {
          // Only the throw is checked; the loop would end by itself only on an end mark.
          for (S_IRec rec(c.bytes); !rec.GIsEof();) rec = rec.GNextRec();
        },
        kPosErrorCode, c.error))
        << c.what;
  }
  // GBody checks the length field against the span on its own, without a walk.
  std::vector<char> long_body = Bytes({0x01, 0x40, 0x09, 0x00, 'a', 'b'});
  EXPECT_TRUE(Raises<TZExcept>([&] { S_IRec(long_body).GBody(); }, kPosErrorCode, "(GBody)"));
}

// The least sizes accepted are 2 bytes for the word-only views, then 4, 8 and 12; an empty span is
// refused too.
TEST(TypeWordTest, TooFewBytesForTheHeaderAreRefused) {
  std::vector<char> one(1), three(3), seven(7), eleven(11);
  EXPECT_TRUE(Raises<TZExcept>([&] { SOPS_Title{one}; }, kPosErrorCode, "(SOPS_Title)"));
  EXPECT_TRUE(Raises<TZExcept>([&] { S_BsRec{one}; }, kPosErrorCode, "(S_BsRec)"));
  EXPECT_TRUE(Raises<TZExcept>([&] { S_RStru{one}; }, kPosErrorCode, "(S_RStru)"));
  EXPECT_TRUE(Raises<TZExcept>([&] { S_IRec{three}; }, kPosErrorCode, "(S_IRec)"));
  EXPECT_TRUE(Raises<TZExcept>([&] { S_WRec{seven}; }, kPosErrorCode, "(S_WRec)"));
  EXPECT_TRUE(Raises<TZExcept>([&] { S_BRec{eleven}; }, kPosErrorCode, "(S_BRec)"));
  EXPECT_TRUE(Raises<TZExcept>([] { S_IRec{std::span<char>()}; }, kPosErrorCode, "(S_IRec)"));
}

// With only the two word bytes, SIsEof(true) is refused and no byte is written before the check.
TEST(TypeWordTest, EndMarkOnABareTypeWordIsRefusedUntouched) {
  std::vector<char> bytes = Bytes({0x05, 0x80});
  S_BsRec rec(bytes);
  EXPECT_TRUE(Raises<TZExcept>([&] { rec.SIsEof(true); }, kPosErrorCode, "(SIsEof)"));
  EXPECT_EQ(bytes, Bytes({0x05, 0x80}));
}

// S_BRec reads the next link at bytes 4-7 and the previous at 8-11; GIsEof and GIsBof test only
// for zero links, so the end word 0x6000 here does not make the record an end.
TEST(TypeWordTest, LinkedRecordEndsAndBeginsWhereItsLinksAreZero) {
  const struct {
    std::uint32_t next, prev;
    bool is_eof, is_bof;
  } cases[] = {
      {0, 0, true, true},
      {0x100, 0, false, true},
      {0, 0x100, true, false},
      {0x01000000, 0x00000001, false, false},
  };
  for (const auto& c : cases) {
    std::vector<char> bytes = WithWord(0x6000);  // the word plays no part here
    StoreLe32(bytes.data() + 4, c.next);
    StoreLe32(bytes.data() + 8, c.prev);
    S_BRec rec(bytes);
    EXPECT_EQ(rec.GIsEof(), c.is_eof) << c.next << "/" << c.prev;
    EXPECT_EQ(rec.GIsBof(), c.is_bof) << c.next << "/" << c.prev;
  }
}

// Both S_WRec and S_BRec keep the length at bytes 2-3; GIsPtr is the record start and GptrStru
// lies 2, 6 or 10 bytes in for the 4-, 8- and 12-byte headers.
TEST(TypeWordTest, LengthAndStructureAddressesFollowEachLayout) {
  std::vector<char> bytes(16, 0);
  char* base = bytes.data();

  S_WRec wrec(bytes);
  wrec.SLen(0x1234);
  EXPECT_EQ(bytes[2], '\x34');
  EXPECT_EQ(bytes[3], '\x12');
  EXPECT_EQ(wrec.GLen(), 0x1234);
  EXPECT_EQ(wrec.GIsPtr(), base);
  EXPECT_EQ(wrec.GptrStru(), base + 6);

  S_BRec brec(bytes);
  EXPECT_EQ(brec.GLen(), 0x1234);
  EXPECT_EQ(brec.GptrStru(), base + 10);
  EXPECT_EQ(S_IRec(bytes).GptrStru(), base + 2);
  EXPECT_EQ(S_RStru(bytes).GStru(), base + 2);
  EXPECT_EQ(S_RStru(bytes).GIsPtr(), base);

  // The S_WRec body starts after its 8-byte header, so "xy" at offsets 8-9 is the 2-byte body.
  std::vector<char> body = Bytes({0x01, 0x40, 0x02, 0x00, 0, 0, 0, 0, 'x', 'y'});
  std::span<char> wbody = S_WRec(body).GBody();
  EXPECT_EQ(std::string(wbody.begin(), wbody.end()), "xy");
}

// SType sets bit 14 (0x0123 becomes 0x4123) and SMaket clears it again.
TEST(TypeWordTest, TitleWordTakesTypeAndLayout) {
  std::vector<char> bytes(2, 0);
  SOPS_Title title(bytes);
  title.SType(0x0123);
  EXPECT_EQ(Word(bytes), 0x4123);
  EXPECT_TRUE(title.GIsType());
  title.SMaket(0x0042);
  EXPECT_EQ(title.GMaket(), 0x0042);
  EXPECT_FALSE(title.GIsType());
}

}  // namespace
}  // namespace tef
