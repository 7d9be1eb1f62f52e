// Additive checksums over byte ranges.
//
// Every member reads its range as consecutive little-endian 32-bit words
// and finishes an unaligned tail with a 16-bit little-endian half-word
// and/or single bytes (all unsigned); every member produces two 32-bit
// words. A range is read in place: nothing is allocated. A count <= 0 or a
// null range or result leaves the results unchanged.
#ifndef TEF_BASE_CHECKSUM_H_
#define TEF_BASE_CHECKSUM_H_

#include <cstdint>
#include <string>

namespace tef {

// Adds the n bytes at p into (sum, count). After each word, half-word or
// byte v: sum = (sum + v) mod 2^32 (the carry is lost, not counted), then
// while sum > 0x40000000: sum -= 0x40000000, count += 1. So sum ends in
// 0..0x40000000 inclusive. A 3-byte tail is a half-word and a byte; a
// 2-byte tail is two single bytes.
//
// The pair is not reset: sum a long range block by block with one pair
// starting at (0, 0). The result equals one call over the whole range when
// every block but the last is a multiple of 4 bytes, since the tail rule
// applies at the end of every call.
void SumKs(int n, const char* p, std::uint32_t& sum, std::uint32_t& count);

// The carry-counting sums. Over one range: s = the 32-bit sum of its values
// (word; for a tail of 3 a half-word and a byte, of 2 a half-word, of 1 a
// byte) and c = the number of carries out of that sum. Then first += s and
// second += c; NASumKs also adds the carry of `first += s`, so that
// (first, second) is a true 64-bit sum, while ASumKs drops it.
void ASumKs(int n, const char* p, std::uint32_t* first, std::uint32_t* second);
void ASumKs(int n, const char* p, std::uint32_t& first, std::uint32_t& second);
void NASumKs(int n, const char* p, std::uint32_t* first, std::uint32_t* second);
void NASumKs(int n, const char* p, std::uint32_t& first, std::uint32_t& second);
// NASumKs over the bytes of s.
void ASumKs(const std::string& s, std::uint32_t& first, std::uint32_t& second);

// The NASumKs sum (a true 64-bit sum), with the range given first.
void CalcKSC(const char* p, int n, std::uint32_t* first, std::uint32_t* second);

// A two-word checksum value: CalcKSC into its own words.
struct S_KSum {
  std::uint32_t low = 0;
  std::uint32_t high = 0;

  // Adds the range to the value, or starts from zero when reset.
  void Calc(const char* p, int n, bool reset);
  void Calc(const std::string& s, bool reset);
};
static_assert(sizeof(S_KSum) == 8, "S_KSum is the two words, low then high");

// ASumKs; the pointer form adds to the pair, the other forms overwrite it
// with the sum of the range alone.
void SumKsC(int n, const char* p, std::uint32_t* first, std::uint32_t* second);
void SumKsC(int n, const char* p, std::uint32_t& first, std::uint32_t& second);
void SumKsC(const std::string& s, std::uint32_t& first, std::uint32_t& second);

// Adds each value (a word as a signed 32-bit integer, tails as for ASumKs)
// to an extended-precision running sum that starts at *acc and is rounded
// to double once, into *acc.
void ASumKsD(int n, const char* p, double* acc);
// The same from 0.0.
double ASumKsD(int n, const char* p);

// Adds pair a into pair b: b_lo += a_lo; b_hi += a_hi + the carry of the
// first addition, which is returned (0 or 1). A null a_lo or b_lo does
// nothing and gives 0; a null a_hi or b_hi skips the second addition.
int PlusKs(const std::uint32_t* a_lo, const std::uint32_t* a_hi, std::uint32_t* b_lo,
           std::uint32_t* b_hi);
int PlusKsC(const std::uint32_t& a_lo, const std::uint32_t& a_hi, std::uint32_t& b_lo,
            std::uint32_t& b_hi);

}  // namespace tef

#endif  // TEF_BASE_CHECKSUM_H_
