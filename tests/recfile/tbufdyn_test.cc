/*
 * Exercises TBufDyn, a growable byte buffer with a fixed leading area given as its first
 * constructor argument, a body after it, and a read/write position inside the body. The allocation
 * grows in steps of the granularity, a multiple of eight, and new or cut-off bytes are zero. Typed
 * writers put little-endian values at the body position and lengthen the body; readers advance the
 * same position. Every out-of-range position, count or size must raise TZExcept with kPositionCode
 * and the refusing method's name, leaving the buffer as it was. Tests also cover copies out of the
 * buffer's own memory and the callback told of each allocation address.
 */
#include "recfile/tbufdyn.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "messages/errors.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

// Every refused position, count or size is expected to carry this message code.
constexpr std::uint32_t kPositionCode = 0xE4000000u + 106;

// Offsets here count from the start of the buffer, leading area included, not from the body.
std::string Bytes(TBufDyn& buf, int from, int n) { return std::string(buf.GBufPtr(from), n); }

// GBufPtr refuses offsets at or past the capacity, so to must not exceed GCapacity.
bool AllZero(TBufDyn& buf, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (*buf.GBufPtr(i) != 0) return false;
  }
  return true;
}

// Non-positive values become 8 and others round up to a multiple of 8; INT_MAX rounds down to
// 2147483640, since rounding up would overflow.
TEST(TBufDynTest, GranularityRoundsUpToEight) {
  const struct {
    int given;
    int expected;
  } kCases[] = {{0, 8}, {-5, 8}, {1, 8}, {8, 8}, {10, 16}, {17, 24}, {INT_MAX, INT_MAX / 8 * 8}};
  for (const auto& c : kCases) {
    TBufDyn buf(0, c.given);
    EXPECT_EQ(buf.GDivisible(), c.expected) << "granularity " << c.given;
  }
}

// Nothing is allocated until needed; a 1-byte body needs 4+1 = 5 bytes, which one step of 16
// covers.
TEST(TBufDynTest, FirstGrowthAllocatesWholeStepsZeroed) {
  TBufDyn buf(4, 10);
  EXPECT_EQ(buf.GDivisible(), 16);
  EXPECT_EQ(buf.GCapacity(), 0);
  buf.SFLenBody(1);
  EXPECT_EQ(buf.GCapacity(), 16);
  EXPECT_EQ(buf.GBufLen(), 5);
  EXPECT_TRUE(AllZero(buf, 0, 16));
}

// AssignBuf gives 2 leading bytes and a 6-byte body; growing to 24 keeps the 8 bytes and zeroes
// offsets 8-23.
TEST(TBufDynTest, GrowthKeepsContentAndZeroesTheNewTail) {
  TBufDyn buf(2);
  buf.AssignBuf("abcdefgh", 8);
  buf.SLenOzu(20);
  EXPECT_EQ(buf.GCapacity(), 24);
  EXPECT_EQ(Bytes(buf, 0, 8), "abcdefgh");
  EXPECT_TRUE(AllZero(buf, 8, 24));
  EXPECT_EQ(buf.GFLenBody(), 6) << "SLenOzu makes room only";
}

// A word and a double make a 10-byte body with the position at its end; reading from 0 advances it
// by the same 10.
TEST(TBufDynTest, WordAndDoubleRoundTrip) {
  TBufDyn buf;
  buf.SWordBody(0xBEEF);
  buf.SDoubleBody(-1234.5625);
  EXPECT_EQ(buf.GFLenBody(), 10);
  EXPECT_EQ(buf.GFPos(), 10);
  buf.SFPos(0);
  EXPECT_EQ(buf.GWordBody(), 0xBEEF);
  EXPECT_EQ(buf.GDoubleBody(), -1234.5625);
  EXPECT_EQ(buf.GFPos(), 10);
}

// The 1-byte leading area stays zero, then come 'x', 0xFE, the word low byte first, the double
// word, and the eight bytes of 1.0 low byte first.
TEST(TBufDynTest, ValuesAreLittleEndian) {
  TBufDyn buf(1);
  buf.SCharBody('x');
  buf.SByteBody(0xFE);
  buf.SWordBody(0x0102);
  buf.SDWordBody(0x03040506);
  buf.SDoubleBody(1.0);  // 0x3FF0000000000000
  const std::string expected("\0x\xFE\x02\x01\x06\x05\x04\x03\0\0\0\0\0\0\xF0\x3F", 17);
  EXPECT_EQ(Bytes(buf, 0, 17), expected);
  buf.SFPos(0);
  EXPECT_EQ(buf.GCharBody(), 'x');
  EXPECT_EQ(buf.GByteBody(), 0xFE);
  EXPECT_EQ(buf.GWordBody(), 0x0102);
  EXPECT_EQ(buf.GDWordBody(), 0x03040506u);
  EXPECT_EQ(buf.GDoubleBody(), 1.0);
}

// A write lengthens the body by its own size even when it overwrites: 4+2 = 6, and the two added
// bytes are zero.
TEST(TBufDynTest, WriteInsideTheBodyStillGrowsIt) {
  TBufDyn buf;
  buf.SDWordBody(0xAAAAAAAA);
  buf.SFPos(0);
  buf.SWordBody(0x1111);
  EXPECT_EQ(buf.GFLenBody(), 6);
  EXPECT_EQ(buf.GFPos(), 2);
  EXPECT_EQ(Bytes(buf, 0, 6), std::string("\x11\x11\xAA\xAA\0\0", 6));
}

// A counted text is a 2-byte little-endian count then the characters, so "" is 00 00 and PutBody
// of "de" returns 4. GetAnsiBody(p) reads at body offset p and leaves the position after the text:
// 7+2+2 = 11, and 2+2+3 = 7.
TEST(TBufDynTest, CountedTexts) {
  TBufDyn buf;
  buf.SAnsiBody("");
  EXPECT_EQ(buf.GFLenBody(), 2);
  EXPECT_EQ(Bytes(buf, 0, 2), std::string("\0\0", 2));
  buf.SAnsiBody("abc");
  EXPECT_EQ(buf.PutBody(std::string("de")), 4);
  EXPECT_EQ(Bytes(buf, 2, 9), std::string("\x03\0abc\x02\0de", 9));
  buf.SFPos(0);
  EXPECT_EQ(buf.GAnsiBody(), "");
  EXPECT_EQ(buf.GAnsiBody(), "abc");
  EXPECT_EQ(buf.GetAnsiBody(7), "de");
  EXPECT_EQ(buf.GFPos(), 11);
  EXPECT_EQ(buf.GetAnsiBody(2), "abc");
  EXPECT_EQ(buf.GFPos(), 7);
}

// 0xFFFF is the largest count two bytes hold; the refused text leaves the body at its 2+0xFFFF
// bytes.
TEST(TBufDynTest, CountedTextOfMaximalLength) {
  TBufDyn buf;
  const std::string longest(0xFFFF, 'z');
  buf.SAnsiBody(longest);
  buf.SFPos(0);
  EXPECT_EQ(buf.GAnsiBody(), longest);
  EXPECT_RAISES_TEXT(buf.SAnsiBody(std::string(0x10000, 'z')), TZExcept, kPositionCode,
                     "(SAnsiBody)");
  EXPECT_EQ(buf.GFLenBody(), 0x10001) << "refused text changed the body";
}

// SFPos accepts 0 through the body length inclusive, and a refused call keeps the old position.
TEST(TBufDynTest, BodyPositionBounds) {
  TBufDyn buf;
  buf.PutBody("12345", 5);
  buf.SFPos(5);
  buf.SFPos(0);
  EXPECT_RAISES_TEXT(buf.SFPos(6), TZExcept, kPositionCode, "(SFPos)");
  EXPECT_RAISES_TEXT(buf.SFPos(-1), TZExcept, kPositionCode, "(SFPos)");
  EXPECT_EQ(buf.GFPos(), 0);
}

// SBufPos is bounded by the capacity, so with nothing allocated even 1 is refused; it accepts the
// one-past-end offset 8, while GBufPtr must address a real byte and refuses 8.
TEST(TBufDynTest, BufferPositionBounds) {
  TBufDyn buf(3);
  EXPECT_RAISES_TEXT(buf.SBufPos(1), TZExcept, kPositionCode, "(SBufPos)");
  buf.SFLenBody(1);  // capacity 8
  buf.SBufPos(8);
  EXPECT_EQ(buf.GBufPos(), 8);
  EXPECT_RAISES_TEXT(buf.SBufPos(9), TZExcept, kPositionCode, "(SBufPos)");
  EXPECT_RAISES_TEXT(buf.SBufPos(-1), TZExcept, kPositionCode, "(SBufPos)");
  EXPECT_RAISES_TEXT(buf.GBufPtr(8), TZExcept, kPositionCode, "(GBufPtr)");
  EXPECT_RAISES_TEXT(buf.GBufPtr(-1), TZExcept, kPositionCode, "(GBufPtr)");
  EXPECT_EQ(buf.GBufPtr(7), buf.GBufPtr(0) + 7);
}

// Each reader is tried on a body one byte too short for it.
TEST(TBufDynTest, TypedReadsPastTheBodyAreRefused) {
  // Each body is one byte shorter than its value needs; a counted text needs at least its 2-byte
  // count.
  const struct {
    int body;
    const char* what;
    std::function<void(TBufDyn&)> read;
  } kCases[] = {
      {0, "(GCharBody)", [](TBufDyn& b) { b.GCharBody(); }},
      {0, "(GByteBody)", [](TBufDyn& b) { b.GByteBody(); }},
      {1, "(GWordBody)", [](TBufDyn& b) { b.GWordBody(); }},
      {3, "(GDWordBody)", [](TBufDyn& b) { b.GDWordBody(); }},
      {7, "(GDoubleBody)", [](TBufDyn& b) { b.GDoubleBody(); }},
      {1, "(GAnsiBody)", [](TBufDyn& b) { b.GAnsiBody(); }},
  };
  for (const auto& c : kCases) {
    TBufDyn buf(4);
    buf.SFLenBody(c.body);
    EXPECT_RAISES_TEXT(c.read(buf), TZExcept, kPositionCode, c.what);
    EXPECT_EQ(buf.GFPos(), 0) << c.what;
  }
  // A buffer that never allocated refuses reads too.
  TBufDyn empty;
  EXPECT_RAISES_TEXT(empty.GByteBody(), TZExcept, kPositionCode, "(GByteBody)");
}

// After SAnsiBody the body is 6 bytes; cutting it to 5 leaves "abc" under a count of 4.
// GetAnsiBody(6) starts past the 5-byte body and is refused through GetBuf.
TEST(TBufDynTest, CountedTextLongerThanTheBodyIsRefused) {
  TBufDyn buf;
  buf.SAnsiBody("abcd");
  buf.SFLenBody(5);  // the length says 4, only 3 characters remain
  buf.SFPos(0);
  EXPECT_RAISES_TEXT(buf.GAnsiBody(), TZExcept, kPositionCode, "(GAnsiBody)");
  EXPECT_EQ(buf.GFPos(), 0);
  EXPECT_RAISES_TEXT(buf.GetAnsiBody(6), TZExcept, kPositionCode, "(GetBuf)");
}

// GetBody(n, p) returns n bytes from body offset p and moves the position to p+n. A negative p
// means the current position; counts, offsets and their sum must stay within the 6-byte body,
// INT_MAX+1 included.
TEST(TBufDynTest, GetBodyStaysInsideTheBody) {
  TBufDyn buf(2);
  buf.PutBody("abcdef", 6);
  char* p = buf.GetBody(2, 1);
  EXPECT_EQ(std::string(p, 2), "bc");
  EXPECT_EQ(buf.GFPos(), 3);
  EXPECT_EQ(buf.GetBody(3), p + 2) << "p < 0 reads at the body position";
  EXPECT_EQ(buf.GFPos(), 6);
  buf.GetBody(0, 6);
  EXPECT_RAISES_TEXT(buf.GetBody(0, 7), TZExcept, kPositionCode, "(GetBuf)");
  EXPECT_RAISES_TEXT(buf.GetBody(3, 4), TZExcept, kPositionCode, "(GetBuf)");
  EXPECT_RAISES_TEXT(buf.GetBody(-1, 4), TZExcept, kPositionCode, "(GetBuf)");
  EXPECT_RAISES_TEXT(buf.GetBody(INT_MAX, 1), TZExcept, kPositionCode, "(GetBuf)");
}

// GBodyPtr is null with nothing allocated, clamps its offset to the body end, and uses the current
// position by default or for -1.
TEST(TBufDynTest, BodyPointerIsClipped) {
  TBufDyn none(4);
  EXPECT_EQ(none.GBodyPtr(0), nullptr);
  TBufDyn buf(4);
  buf.PutBody("abcdef", 6);
  char* body = buf.GBufPtr(4);
  EXPECT_EQ(buf.GBodyPtr(0), body);
  EXPECT_EQ(buf.GBodyPtr(), body + 6);
  EXPECT_EQ(buf.GBodyPtr(100), body + 6);
  buf.SFPos(2);
  EXPECT_EQ(buf.GBodyPtr(-1), body + 2);
}

// GoBody(n) returns the position before moving and lengthens the body with zeros; a zero count or
// a null source writes nothing and returns 0.
TEST(TBufDynTest, GoBodyAndPutBody) {
  TBufDyn buf;
  EXPECT_EQ(buf.GoBody(3), 0);
  EXPECT_EQ(buf.PutBody("xy", 2), 2);
  EXPECT_EQ(buf.GoBody(0), 5);
  EXPECT_EQ(buf.PutBody("zz", 0), 0);
  EXPECT_EQ(buf.PutBody(nullptr, 4), 0);
  EXPECT_EQ(buf.GFLenBody(), 5);
  EXPECT_EQ(Bytes(buf, 0, 5), std::string("\0\0\0xy", 5));
  EXPECT_RAISES_TEXT(buf.GoBody(-1), TZExcept, kPositionCode, "(GoBody)");
  EXPECT_RAISES_TEXT(buf.PutBody("a", -1), TZExcept, kPositionCode, "(PutBody)");
}

// The second PutBody copies from memory that the growth moves, and AssignBody copies from the body
// it replaces. After the four bytes "fgha" the old tail is zero. Offset 12 plus 5 bytes runs past
// the 16-byte allocation and is refused, leaving the body unchanged.
TEST(TBufDynTest, PutBodyFromItsOwnBufferSurvivesGrowth) {
  TBufDyn buf;
  buf.PutBody("abcdefgh", 8);  // capacity exactly 8: the next write moves it
  buf.PutBody(buf.GBodyPtr(0), 8);
  EXPECT_EQ(std::string(buf.GBodyPtr(0), 16), "abcdefghabcdefgh");
  buf.AssignBody(buf.GBodyPtr(5), 4);
  EXPECT_EQ(std::string(buf.GBodyPtr(0), 4), "fgha");
  EXPECT_TRUE(AllZero(buf, 4, buf.GCapacity()));
  // A source inside the buffer that runs past the allocation is refused.
  EXPECT_RAISES_TEXT(buf.PutBody(buf.GBufPtr(12), 5), TZExcept, kPositionCode, "(PutBody)");
  EXPECT_EQ(buf.GFLenBody(), 4);
}

// AssignBody replaces the body and resets the position to 0. AssignBuf copies from the buffer
// start, so the body is 5-3 = 2 bytes, and a source shorter than the leading area overwrites only
// its own bytes. A null source sets the length without copying.
TEST(TBufDynTest, AssignBodyAndBuf) {
  TBufDyn buf(3);
  buf.AssignBody("hello", 5);
  EXPECT_EQ(buf.GFLenBody(), 5);
  EXPECT_EQ(buf.GFPos(), 0);
  EXPECT_EQ(Bytes(buf, 0, 8), std::string("\0\0\0hello", 8));

  buf.AssignBuf("PPPab", 5);
  EXPECT_EQ(buf.GFLenBody(), 2);
  EXPECT_EQ(Bytes(buf, 0, 5), "PPPab");
  EXPECT_TRUE(AllZero(buf, 5, buf.GCapacity())) << "cut-off body bytes must be zero";

  buf.AssignBuf("Q", 1);  // shorter than the leading area: body empty
  EXPECT_EQ(buf.GFLenBody(), 0);
  EXPECT_EQ(Bytes(buf, 0, 3), "QPP");

  buf.AssignBody(nullptr, 4);
  EXPECT_EQ(buf.GFLenBody(), 4);
  EXPECT_RAISES_TEXT(buf.AssignBody("a", -1), TZExcept, kPositionCode, "(AssignBody)");
  EXPECT_RAISES_TEXT(buf.AssignBuf("a", -1), TZExcept, kPositionCode, "(AssignBuf)");
}

// Shortening pulls the position back to the new end and zeroes the cut bytes, so growing again
// shows zeros.
TEST(TBufDynTest, ShorteningTheBodyZeroesAndPullsThePositionBack) {
  TBufDyn buf;
  buf.PutBody("abcdef", 6);
  buf.SFLenBody(2);
  EXPECT_EQ(buf.GFPos(), 2);
  buf.SFLenBody(6);
  EXPECT_EQ(Bytes(buf, 0, 6), std::string("ab\0\0\0\0", 6));
  buf.SFLenBody(0);
  EXPECT_EQ(buf.GFPos(), 0);
}

// The first argument is the start and the second the count, -1 meaning to the end; ranges are
// clipped to the used length, not the capacity, and the number of bytes cleared is returned. A
// start of -3 with count 3 clears offsets 0-2.
TEST(TBufDynTest, ClearBufAndBody) {
  const struct {
    bool body;
    int from;
    int n;
    int count;
    const char* after;  // leading area "SS", body "abcd"
  } kCases[] = {
      {false, 0, -1, 6, "\0\0\0\0\0\0"}, {false, -3, 3, 3, "\0\0\0bcd"},
      {false, 4, 100, 2, "SSab\0\0"},    {false, 6, 1, 0, "SSabcd"},
      {false, 1, 0, 0, "SSabcd"},        {true, 0, -1, 4, "SS\0\0\0\0"},
      {true, 1, 2, 2, "SSa\0\0d"},       {true, 3, INT_MAX, 1, "SSabc\0"},
      {true, 4, -1, 0, "SSabcd"},
  };
  for (const auto& c : kCases) {
    TBufDyn buf(2);
    buf.AssignBuf("SSabcd", 6);
    const int count = c.body ? buf.ClearBody(c.from, c.n) : buf.ClearBuf(c.from, c.n);
    const std::string where = std::string(c.body ? "ClearBody(" : "ClearBuf(") +
                              std::to_string(c.from) + ", " + std::to_string(c.n) + ")";
    EXPECT_EQ(count, c.count) << where;
    EXPECT_EQ(Bytes(buf, 0, 6), std::string(c.after, 6)) << where;
  }
  // An unallocated buffer clears nothing and returns 0.
  TBufDyn none;
  EXPECT_EQ(none.ClearBuf(), 0);
  EXPECT_EQ(none.ClearBody(), 0);
}

// Only the leading area is zeroed; on an unallocated buffer the call does nothing and does not
// throw.
TEST(TBufDynTest, ClearStartOfs) {
  TBufDyn none(4);
  none.ClearStartOfs();
  TBufDyn buf(3);
  buf.AssignBuf("abcde", 5);
  buf.ClearStartOfs();
  EXPECT_EQ(Bytes(buf, 0, 5), std::string("\0\0\0de", 5));
}

// The callback is called at once with the current address, null before allocation, then on each
// change: growth, ReAllocBuf, release to zero size and DestroyBuf. Setting nullptr stops the
// calls.
TEST(TBufDynTest, ChangeNotificationFollowsTheAllocation) {
  TBufDyn buf(0, 8);
  std::vector<char*> seen;
  buf.SFSetBufPtr([&](char* p) { seen.push_back(p); });
  ASSERT_EQ(seen, std::vector<char*>{nullptr}) << "told at once";
  buf.SFLenBody(20);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen.back(), buf.GBufPtr(0));
  buf.ReAllocBuf(10);
  EXPECT_EQ(seen.back(), buf.GBufPtr(0));
  buf.ReAllocBuf(0);
  EXPECT_EQ(seen.back(), nullptr);
  buf.SFLenBody(1);
  buf.DestroyBuf();
  EXPECT_EQ(seen.back(), nullptr);
  buf.SFSetBufPtr(nullptr);
  const std::size_t before = seen.size();
  buf.SFLenBody(3);
  EXPECT_EQ(seen.size(), before);
}

// ReAllocBuf rounds 9 up to 16, drops body and both positions and zeroes everything; 0 frees the
// allocation, while 1 and negative sizes are refused.
TEST(TBufDynTest, ReAllocBufDropsTheContent) {
  TBufDyn buf(2, 8);
  buf.PutBody("abcdef", 6);
  buf.SBufPos(4);
  buf.ReAllocBuf(9);
  EXPECT_EQ(buf.GCapacity(), 16);
  EXPECT_EQ(buf.GFLenBody(), 0);
  EXPECT_EQ(buf.GFPos(), 0);
  EXPECT_EQ(buf.GBufPos(), 0);
  EXPECT_TRUE(AllZero(buf, 0, 16));
  buf.ReAllocBuf(0);
  EXPECT_EQ(buf.GCapacity(), 0);
  EXPECT_RAISES_TEXT(buf.ReAllocBuf(1), TZExcept, kPositionCode, "(ReAllocBuf)");
  EXPECT_RAISES_TEXT(buf.ReAllocBuf(-8), TZExcept, kPositionCode, "(ReAllocBuf)");
}

// DestroyBuf frees the allocation but keeps the leading area size, so GBufLen stays 4 and the next
// write allocates again and puts its byte at offset 4.
TEST(TBufDynTest, DestroyBufLeavesAnEmptyBuffer) {
  TBufDyn buf(4);
  buf.PutBody("abc", 3);
  buf.DestroyBuf();
  EXPECT_EQ(buf.GCapacity(), 0);
  EXPECT_EQ(buf.GBufLen(), 4);
  EXPECT_EQ(buf.GBodyPtr(), nullptr);
  EXPECT_RAISES_TEXT(buf.GCharBody(), TZExcept, kPositionCode, "(GCharBody)");
  buf.SByteBody(7);
  EXPECT_EQ(*buf.GBufPtr(4), 7);
}

// Sizes near INT_MAX are refused before allocating, and the state stays as it was: body 3,
// position 3, capacity 24 from 16+3 rounded up.
TEST(TBufDynTest, AbsurdSizesAreRefusedBeforeAllocating) {
  EXPECT_RAISES_TEXT(TBufDyn buf(-1), TZExcept, kPositionCode, "(TBufDyn)");

  TBufDyn buf(16);
  buf.PutBody("abc", 3);
  EXPECT_RAISES_TEXT(buf.SLenOzu(-1), TZExcept, kPositionCode, "(SLenOzu)");
  EXPECT_RAISES_TEXT(buf.SLenOzu(INT_MAX - 8), TZExcept, kPositionCode, "(SLenOzu)");
  EXPECT_RAISES_TEXT(buf.SFLenBody(INT_MAX), TZExcept, kPositionCode, "(SFLenBody)");
  EXPECT_RAISES_TEXT(buf.GoBody(INT_MAX - 2), TZExcept, kPositionCode, "(GoBody)");
  EXPECT_RAISES_TEXT(buf.ReAllocBuf(INT_MAX), TZExcept, kPositionCode, "(ReAllocBuf)");
  EXPECT_EQ(buf.GFLenBody(), 3);
  EXPECT_EQ(buf.GFPos(), 3);
  EXPECT_EQ(buf.GCapacity(), 24);
}

}  // namespace
}  // namespace tef
