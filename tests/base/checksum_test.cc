/*
 * Tests the checksum helpers against hand-worked cases and against ReferenceSumKs, a plain loop
 * that applies SumKs's word, half-word and byte rule and its reduction one value at a time. SumKs
 * is compared with it over random buffers at every start alignment and many lengths, and over
 * block-wise calls. The carry-counting members are checked for how they split tails, count carries
 * into a second word, start fresh or accumulate, and ignore empty or null input. SumKsD is checked
 * for signed words and a single final rounding, and PlusKs for adding word pairs with carry.
 */
#include "base/checksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tef {
namespace {

// SumKs exactly as its rule reads, one value and one reduction at a time.
void ReferenceSumKs(int n, const unsigned char* p, std::uint32_t& sum, std::uint32_t& count) {
  // Takes a 4-byte little-endian word while more than 3 bytes remain, a 2-byte half-word when
  // exactly 3 remain, and single bytes for the last 1 or 2. For example, 61 62 63 gives 0x6261
  // then 0x63, sum 0x62C4, while 61 62 gives 0x61 + 0x62 = 0xC3.
  while (n != 0) {
    std::uint32_t v;
    if (n > 3) {
      v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
      p += 4;
      n -= 4;
    } else if (n == 3) {
      v = p[0] | p[1] << 8;
      p += 2;
      n -= 2;
    } else {
      v = p[0];
      p += 1;
      n -= 1;
    }
    // The addition itself wraps modulo 2^32: 5 then 0xFFFFFFFB lands on exactly 0.
    sum += v;
    // Only a sum strictly above 0x40000000 is reduced, and each step is counted; 0xFFFFFFFF takes
    // three steps to reach 0x3FFFFFFF.
    while (sum > 0x40000000) {
      ++count;
      sum -= 0x40000000;
    }
  }
}

std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
  return std::vector<unsigned char>(values.begin(), values.end());
}

const char* AsChars(const std::vector<unsigned char>& bytes) {
  return reinterpret_cast<const char*>(bytes.data());
}

struct SumKsCase {
  std::vector<unsigned char> bytes;
  std::uint32_t sum, count;
};

TEST(SumKsTest, ReductionAndTailRule) {
  // With eight 0xFF bytes, the first word reduces to 0x3FFFFFFF with count 3, and the second wraps
  // the sum to 0x3FFFFFFE, which needs no reduction.
  const SumKsCase cases[] = {
      {Bytes({0x61, 0x62, 0x63}), 0x62C4, 0},            // half-word, then byte
      {Bytes({0x61, 0x62}), 0xC3, 0},                    // two single bytes
      {Bytes({0x00, 0x00, 0x00, 0x40}), 0x40000000, 0},  // the bound itself stays
      {Bytes({0x01, 0x00, 0x00, 0x40}), 1, 1},
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0x3FFFFFFE, 3},
      {Bytes({0x05, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF}), 0, 0},  // wraps to exactly 0
      {Bytes({0x05, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF, 0x07}), 7, 0},
  };
  for (const SumKsCase& c : cases) {
    std::uint32_t sum = 0, count = 0;
    SumKs(static_cast<int>(c.bytes.size()), AsChars(c.bytes), sum, count);
    EXPECT_EQ(sum, c.sum) << testing::PrintToString(c.bytes);
    EXPECT_EQ(count, c.count) << testing::PrintToString(c.bytes);
  }
}

TEST(SumKsTest, NothingToSumLeavesPairUnchanged) {
  const char data[] = "abcd";
  std::uint32_t sum = 17, count = 4;
  SumKs(0, data, sum, count);
  SumKs(-8, data, sum, count);
  SumKs(4, nullptr, sum, count);
  EXPECT_EQ(sum, 17u);
  EXPECT_EQ(count, 4u);
}

// Random buffers of assorted kinds; the "wrap" kind makes the running sum
// land on exactly 0 again and again, which the word-parallel path must
// notice.
std::vector<unsigned char> TestBuffer(std::mt19937& rng, int kind, std::size_t size) {
  std::vector<unsigned char> bytes(size);
  for (auto& b : bytes) {
    // Kind 0 is uniform random bytes, kind 1 is mostly zeros with some 0xFF, and kinds 2 and 3 are
    // bytes of 0xC0 and up or below 8.
    switch (kind) {
      case 0:
        b = static_cast<unsigned char>(rng());
        break;
      case 1:
        b = rng() % 4 == 0 ? 0xFF : rng() % 3 == 0 ? static_cast<unsigned char>(rng()) : 0;
        break;
      default:
        b = static_cast<unsigned char>(rng() % 2 ? 0xC0 + rng() % 64 : rng() % 8);
        break;
    }
  }
  if (kind == 3) {
    std::uint32_t sum = 0, count = 0;
    for (std::size_t i = 0; i + 8 <= size; i += 4) {
      if (rng() % 7 == 0) {
        // 0u - sum is the word that brings the running sum back to 0 modulo 2^32; the last word is
        // never rewritten.
        const std::uint32_t v = 0u - sum;
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(v >> 8 * k);
      }
      ReferenceSumKs(4, bytes.data() + i, sum, count);
    }
  }
  return bytes;
}

TEST(SumKsTest, MatchesReferenceOverLengthsAndAlignments) {
  // A fixed seed makes every failure repeatable with the same buffers and starts.
  std::mt19937 rng(20240611);
  for (int kind = 0; kind < 4; ++kind) {
    const std::vector<unsigned char> buffer = TestBuffer(rng, kind, 3000);
    for (int offset = 0; offset < 4; ++offset) {
      for (int length :
           {0, 1, 2, 3, 4, 5, 15, 16, 17, 63, 64, 255, 256, 257, 511, 512, 1029, 2047, 2990}) {
        std::uint32_t start_sum = static_cast<std::uint32_t>(rng());
        std::uint32_t start_count = rng() % 1000;
        // A remainder modulo 0x40000001 is at most 0x40000000, a sum SumKs can leave; other starts
        // may lie above the bound.
        if (length % 3 == 0) start_sum %= 0x40000001;  // a sum SumKs itself leaves
        if (length % 5 == 0) start_sum = 0;
        std::uint32_t want_sum = start_sum, want_count = start_count;
        ReferenceSumKs(length, buffer.data() + offset, want_sum, want_count);
        std::uint32_t sum = start_sum, count = start_count;
        SumKs(length, AsChars(buffer) + offset, sum, count);
        EXPECT_EQ(sum, want_sum) << "kind " << kind << " offset " << offset << " length " << length
                                 << " start " << start_sum;
        EXPECT_EQ(count, want_count) << "kind " << kind << " offset " << offset << " length "
                                     << length << " start " << start_sum;
      }
    }
  }
}

TEST(SumKsTest, BlockwiseEqualsWholeWhenBlocksAreWordMultiples) {
  std::mt19937 rng(7);
  for (int kind = 0; kind < 4; ++kind) {
    // 4099 bytes end in a 3-byte tail. Every block but the last is a word multiple, so the last
    // block ends in the same tail as the whole buffer.
    const std::vector<unsigned char> buffer = TestBuffer(rng, kind, 4099);
    std::uint32_t whole_sum = 0, whole_count = 0;
    SumKs(static_cast<int>(buffer.size()), AsChars(buffer), whole_sum, whole_count);
    for (int trial = 0; trial < 20; ++trial) {
      std::uint32_t sum = 0, count = 0;
      std::size_t pos = 0;
      std::string splits;
      while (pos < buffer.size()) {
        // Word-multiple blocks of odd sizes; the last block takes the rest.
        std::size_t block = trial == 0 ? 512 : 4 * (1 + rng() % 200);
        block = std::min(block, buffer.size() - pos);
        splits += std::to_string(block) + " ";
        SumKs(static_cast<int>(block), AsChars(buffer) + pos, sum, count);
        pos += block;
      }
      EXPECT_EQ(sum, whole_sum) << "kind " << kind << " blocks " << splits;
      EXPECT_EQ(count, whole_count) << "kind " << kind << " blocks " << splits;
    }
  }
}

TEST(SumKsTest, BlockEndingInTailDiffersFromWholeRange) {
  // The tail rule applies at the end of every call, so "ab" + "cd" is not
  // the word "abcd".
  const char data[] = "abcd";
  std::uint32_t sum = 0, count = 0;
  SumKs(2, data, sum, count);
  SumKs(2, data + 2, sum, count);
  // Each 2-byte call takes its two bytes singly, giving 0x18A instead of the word 0x64636261.
  EXPECT_EQ(sum, 0x61u + 0x62 + 0x63 + 0x64);
}

// --- Carry-counting members ----------------------------------------------

TEST(CarrySumTest, TailSplitsIntoHalfWordAndByte) {
  // Unlike SumKs, these members take a 2-byte tail as one half-word, so 61 62 gives 0x6261, and a
  // 3-byte tail as a half-word plus a byte.
  struct Case {
    std::vector<unsigned char> bytes;
    std::uint32_t first;
  } cases[] = {
      {Bytes({0x61, 0x62}), 0x6261},
      {Bytes({0x61, 0x62, 0x63}), 0x6261 + 0x63},
      {Bytes({0x61}), 0x61},
      {Bytes({1, 0, 0, 0, 0x61, 0x62, 0x63}), 1 + 0x6261 + 0x63},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.bytes.size());
    std::uint32_t first = 0, second = 0;
    ASumKs(n, AsChars(c.bytes), first, second);
    EXPECT_EQ(first, c.first) << testing::PrintToString(c.bytes);
    std::uint32_t na_first = 0, na_second = 0;
    NASumKs(n, AsChars(c.bytes), na_first, na_second);
    EXPECT_EQ(na_first, c.first) << testing::PrintToString(c.bytes);
    std::uint32_t k_first = 0, k_second = 0;
    CalcKSC(AsChars(c.bytes), n, &k_first, &k_second);
    EXPECT_EQ(k_first, c.first) << testing::PrintToString(c.bytes);
  }
}

TEST(CarrySumTest, CarriesInsideTheRangeAreCounted) {
  const auto bytes = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0});
  std::uint32_t first = 0, second = 0;
  ASumKs(12, AsChars(bytes), &first, &second);
  // 0xFFFFFFFF + 0xFFFFFFFF + 2 = 0x2_0000_0000.
  EXPECT_EQ(first, 0u);
  // The two carries go into the second word, leaving the first at 0.
  EXPECT_EQ(second, 2u);
}

TEST(CarrySumTest, FinalCarryKeptOnlyByTheTrue64BitSum) {
  const auto bytes = Bytes({0x10, 0, 0, 0});
  std::uint32_t a_first = 0xFFFFFFF8, a_second = 5;
  // 0xFFFFFFF8 + 0x10 = 0x1_00000008, so both keep 8 in the first word, but only NASumKs adds the
  // final carry to the second, taking it from 5 to 6.
  ASumKs(4, AsChars(bytes), a_first, a_second);
  std::uint32_t na_first = 0xFFFFFFF8, na_second = 5;
  NASumKs(4, AsChars(bytes), na_first, na_second);
  EXPECT_EQ(a_first, 8u);
  EXPECT_EQ(na_first, 8u);
  EXPECT_EQ(a_second, 5u);
  EXPECT_EQ(na_second, 6u);

  // Without a final carry the two agree.
  std::uint32_t x_first = 1, x_second = 5, y_first = 1, y_second = 5;
  ASumKs(4, AsChars(bytes), x_first, x_second);
  NASumKs(4, AsChars(bytes), y_first, y_second);
  EXPECT_EQ(x_first, y_first);
  EXPECT_EQ(x_second, y_second);
}

TEST(CarrySumTest, TextFormsAndStartRules) {
  const std::string text =
      "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
      "abc";
  std::uint32_t first = 0xFFFFFFFF, second = 0;
  ASumKs(text, first, second);  // the text form is the true 64-bit sum
  std::uint32_t want_first = 0xFFFFFFFF, want_second = 0;
  NASumKs(static_cast<int>(text.size()), text.data(), want_first, want_second);
  EXPECT_EQ(first, want_first);
  EXPECT_EQ(second, want_second);

  // A default S_KSum starts at zero; Calc with false accumulates like CalcKSC, and with true it
  // starts again from zero.
  S_KSum value;
  EXPECT_EQ(value.low, 0u);
  EXPECT_EQ(value.high, 0u);
  value.Calc(text, false);
  value.Calc(text, false);
  std::uint32_t twice_first = 0, twice_second = 0;
  CalcKSC(text.data(), static_cast<int>(text.size()), &twice_first, &twice_second);
  CalcKSC(text.data(), static_cast<int>(text.size()), &twice_first, &twice_second);
  EXPECT_EQ(value.low, twice_first);
  EXPECT_EQ(value.high, twice_second);
  value.Calc(text.data(), static_cast<int>(text.size()), true);
  EXPECT_EQ(value.low, 0x62C2u);  // from zero: 2 * 0xFFFFFFFF + 0x6261 + 0x63
  EXPECT_EQ(value.high, 2u);

  // SumKsC: the pointer form accumulates, the reference and text forms start fresh.
  std::uint32_t p_first = 100, p_second = 100;
  SumKsC(static_cast<int>(text.size()), text.data(), &p_first, &p_second);
  std::uint32_t r_first = 100, r_second = 100;
  SumKsC(static_cast<int>(text.size()), text.data(), r_first, r_second);
  std::uint32_t t_first = 100, t_second = 100;
  SumKsC(text, t_first, t_second);
  std::uint32_t a_first = 0, a_second = 0;
  ASumKs(static_cast<int>(text.size()), text.data(), a_first, a_second);
  EXPECT_EQ(p_first, a_first + 100);
  EXPECT_EQ(p_second, a_second + 100);
  EXPECT_EQ(r_first, a_first);
  EXPECT_EQ(r_second, a_second);
  EXPECT_EQ(t_first, a_first);
  EXPECT_EQ(t_second, a_second);
}

TEST(CarrySumTest, NullOrEmptyRangeChangesNothing) {
  std::uint32_t first = 3, second = 4;
  // A zero or negative length, null data or a null output pointer leaves both words as they were,
  // the second included when only the first pointer is null.
  ASumKs(0, "abcd", &first, &second);
  NASumKs(4, nullptr, &first, &second);
  CalcKSC("abcd", 4, nullptr, &second);
  SumKsC(-1, "abcd", &first, &second);
  EXPECT_EQ(first, 3u);
  EXPECT_EQ(second, 4u);
}

TEST(SumKsDTest, WordsAreSignedTailsUnsigned) {
  const auto bytes = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0xFF, 0xFF, 0x80});
  // 0xFFFFFFFF is read as the signed word -1, while the 3-byte tail gives the unsigned half-word
  // 0xFFFF and the byte 0x80.
  EXPECT_EQ(ASumKsD(11, AsChars(bytes)), -1.0 + 2 + 0xFFFF + 0x80);
  double acc = 0.5;
  ASumKsD(4, AsChars(bytes), &acc);
  EXPECT_EQ(acc, -0.5);
  ASumKsD(0, AsChars(bytes), &acc);
  ASumKsD(4, nullptr, &acc);
  ASumKsD(4, AsChars(bytes), nullptr);
  EXPECT_EQ(acc, -0.5);
}

TEST(SumKsDTest, RunningSumIsRoundedOnceAtTheEnd) {
  // 2^53 + 1 + 1: a double running sum would lose both ones.
  const auto ones = Bytes({1, 0, 0, 0, 1, 0, 0, 0});
  // 2^53 + 1 rounds back to 2^53 as a double, while 2^53 + 2 is exact, so the expected value needs
  // the ones summed before a single rounding.
  double acc = 9007199254740992.0;
  ASumKsD(8, AsChars(ones), &acc);
  EXPECT_EQ(acc, 9007199254740994.0);
}

TEST(PlusKsTest, AddsPairsWithCarry) {
  std::uint32_t a_lo = 0x80000000, a_hi = 1, b_lo = 0x80000001, b_hi = 2;
  // 0x80000000 + 0x80000001 = 0x1_00000001, so b_lo becomes 1, the carry is returned and b_hi = 2
  // + 1 + 1 = 4.
  EXPECT_EQ(PlusKs(&a_lo, &a_hi, &b_lo, &b_hi), 1);
  EXPECT_EQ(b_lo, 1u);
  EXPECT_EQ(b_hi, 4u);

  // 0x80000000 + 1 gives no carry, so b_hi only gains a_hi, reaching 5.
  EXPECT_EQ(PlusKsC(a_lo, a_hi, b_lo, b_hi), 0);
  EXPECT_EQ(b_lo, 0x80000001u);
  EXPECT_EQ(b_hi, 5u);

  // A missing high word skips the second addition but still reports the carry.
  EXPECT_EQ(PlusKs(&a_lo, nullptr, &b_lo, &b_hi), 1);
  EXPECT_EQ(b_lo, 1u);
  EXPECT_EQ(b_hi, 5u);

  // Adding a low word of 0 leaves the low word as it was: no carry.
  const std::uint32_t zero = 0;
  EXPECT_EQ(PlusKs(&zero, &a_hi, &b_lo, &b_hi), 0);
  EXPECT_EQ(b_lo, 1u);
  EXPECT_EQ(b_hi, 6u);
  b_hi = 5;

  // A null low word on either side returns 0 and changes nothing.
  EXPECT_EQ(PlusKs(nullptr, &a_hi, &b_lo, &b_hi), 0);
  EXPECT_EQ(PlusKs(&a_lo, &a_hi, nullptr, &b_hi), 0);
  EXPECT_EQ(b_lo, 1u);
  EXPECT_EQ(b_hi, 5u);
}

}  // namespace
}  // namespace tef
