/*
 * Checks S_DW32, a 32-bit value that can be read and written whole, as 16-bit halves or as single
 * bytes. Its storage is little-endian on any host, so raw pointers into it see the lowest byte
 * first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "recfile/dw32.h"

namespace tef {
namespace {

TEST(DW32Test, DefaultIsZeroAndCopiesCarryTheValue) {
  S_DW32 zero;
  EXPECT_EQ(zero.GDW(), 0u);
  S_DW32 value(0x12345678);
  S_DW32 copy(value);
  EXPECT_EQ(copy.GDW(), 0x12345678u);
}

TEST(DW32Test, HalvesAndBytesAreCutFromTheLeastSignificantEnd) {
  S_DW32 value(0x12345678);
  EXPECT_EQ(value.GLo(), 0x5678);
  EXPECT_EQ(value.GHi(), 0x1234);
  const struct {
    int index;
    std::uint8_t byte;
  } cases[] = {{0, 0x78}, {1, 0x56}, {2, 0x34}, {3, 0x12}, {4, 0}, {-1, 0}, {100, 0}};
  for (const auto& c : cases) EXPECT_EQ(value.GbDW(c.index), c.byte) << "GbDW(" << c.index << ")";
}

TEST(DW32Test, WritersReplaceTheirPartOnly) {
  S_DW32 value(0x12345678);
  value.SLo(0xABCD);
  EXPECT_EQ(value.GDW(), 0x1234ABCDu);
  value.SHi(0x0001);
  EXPECT_EQ(value.GDW(), 0x0001ABCDu);
  value.SbDW(3, 0xFE);
  EXPECT_EQ(value.GDW(), 0xFE01ABCDu);
  // A byte write outside 0 to 3 leaves the value as it was.
  for (int outside : {-1, 4, 1000}) {
    value.SbDW(outside, 0x77);
    EXPECT_EQ(value.GDW(), 0xFE01ABCDu) << "SbDW(" << outside << ")";
  }
}

TEST(DW32Test, MemoryLayoutIsLittleEndianOnAnyHost) {
  S_DW32 value(0x12345678);
  const unsigned char expected[] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(std::memcmp(value.GptrLo(), expected, 4), 0);
  // The high half lies two bytes after the low half, so copying two bytes there sets GHi alone.
  EXPECT_EQ(value.GptrHi(), value.GptrLo() + 2);

  const unsigned char half[] = {0xCD, 0xAB};
  std::memcpy(value.GptrHi(), half, 2);
  EXPECT_EQ(value.GHi(), 0xABCD);
}

}  // namespace
}  // namespace tef
