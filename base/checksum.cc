#include "base/checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/byte_order.h"

namespace tef {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the grouped sum loads little-endian words straight from memory");

// --- SumKs ---------------------------------------------------------------

constexpr std::uint32_t kReduction = 0x40000000;
constexpr std::uint32_t kLowMask = kReduction - 1;

// The running pair of SumKs, with the sum kept as below = sum - 1 (mod 2^32).
// For t = (sum + v) mod 2^32 > 0 the reduction loop ends with
// sum = ((t - 1) mod 2^30) + 1 after (t - 1) >> 30 rounds, so one step is
// w = below + v; count += w >> 30; below = w mod 2^30. The exception is
// t = 0 (w == kZeroSum), which removes nothing and leaves sum 0.
constexpr std::uint32_t kZeroSum = 0xFFFFFFFF;

struct KsState {
  std::uint32_t below;
  std::uint32_t count;

  void Step(std::uint32_t v) {
    const std::uint32_t w = below + v;
    if (w == kZeroSum) {
      below = w;
      return;
    }
    count += w >> 30;
    below = w & kLowMask;
  }
};

// Four 32-bit lanes (vector extensions of g++ and clang), lowered to the target's SIMD
// registers (SSE2 on x86-64, NEON on ARM).
using Lanes = std::uint32_t __attribute__((vector_size(16)));
constexpr int kGroupBytes = sizeof(Lanes);
constexpr int kChunkGroups = 32;  // 512 bytes, the self-check's block size

// The lanes of a and b (numbered 0-3 and 4-7) named by the indices. clang
// knows this shuffle only as __builtin_shufflevector, GCC before 12 only as
// __builtin_shuffle.
template <int I0, int I1, int I2, int I3>
Lanes Shuffle(Lanes a, Lanes b) {
#if defined(__clang__)
  return __builtin_shufflevector(a, b, I0, I1, I2, I3);
#else
  return __builtin_shuffle(a, b, Lanes{I0, I1, I2, I3});
#endif
}

// Steps through `groups` 16-byte groups at p at once.
//
// Invariant behind it: while no step leaves sum 0, below before step i is
// (below_0 + v_0 + ... + v_(i-1)) mod 2^30, because the only non-linear
// parts, the lost carry (2^32) and the reductions (2^30), are multiples of
// 2^30. With below_0 < 2^30 every lane's w (and so its share of the count)
// follows from a prefix sum of the words. A step that leaves sum 0 breaks
// the invariant; it is detected, and then the state is left untouched and
// false returned, for the caller to step through the words one by one.
bool StepGroups(const unsigned char* p, int groups, KsState* state) {
  const Lanes zero = {0, 0, 0, 0};
  Lanes base = zero + state->below;  // below_0 + the sum of the words so far
  Lanes removed = zero;              // reductions, per lane
  Lanes zero_sums = zero;            // lanes where a step left sum 0
  for (int g = 0; g < groups; ++g, p += kGroupBytes) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    Lanes prefix = v + Shuffle<4, 0, 1, 2>(v, zero);
    prefix += Shuffle<4, 5, 0, 1>(prefix, zero);
    const Lanes w = ((base + prefix - v) & kLowMask) + v;
    zero_sums |= reinterpret_cast<Lanes>(w == kZeroSum);
    removed += w >> 30;
    base += Shuffle<3, 3, 3, 3>(prefix, prefix);
  }
  if ((zero_sums[0] | zero_sums[1] | zero_sums[2] | zero_sums[3]) != 0) return false;
  state->below = base[0] & kLowMask;
  state->count += removed[0] + removed[1] + removed[2] + removed[3];
  return true;
}

// --- The carry-counting sums ---------------------------------------------

struct CarrySum {
  std::uint32_t sum;
  std::uint32_t carries;
};

// The sum of the range's values (words; a tail of 3 as a half-word and a
// byte, of 2 as a half-word) and the carries out of it: the low and high
// words of their exact 64-bit sum.
CarrySum AddValues(int n, const unsigned char* p) {
  std::uint64_t total = 0;
  int i = 0;
  for (; n - i >= 4; i += 4) total += LoadLe32(p + i);
  if (n - i >= 2) {
    total += LoadLe16(p + i);
    i += 2;
  }
  if (n - i == 1) total += p[i];
  return {static_cast<std::uint32_t>(total), static_cast<std::uint32_t>(total >> 32)};
}

// Adds the range's CarrySum into the pair; with_final_carry keeps the carry
// of the addition into first.
void AddCarrySum(int n, const char* p, std::uint32_t* first, std::uint32_t* second,
                 bool with_final_carry) {
  if (n <= 0 || p == nullptr || first == nullptr || second == nullptr) return;
  const CarrySum range = AddValues(n, reinterpret_cast<const unsigned char*>(p));
  const std::uint32_t old_first = *first;
  *first += range.sum;
  *second += range.carries + (with_final_carry && *first < old_first ? 1 : 0);
}

}  // namespace

void SumKs(int n, const char* p, std::uint32_t& sum, std::uint32_t& count) {
  if (n <= 0 || p == nullptr) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  KsState state{sum - 1, count};
  std::size_t left = n;
  while (left >= kGroupBytes) {
    const int groups = static_cast<int>(std::min<std::size_t>(left / kGroupBytes, kChunkGroups));
    const std::size_t chunk = static_cast<std::size_t>(groups) * kGroupBytes;
    if (state.below >= kReduction || !StepGroups(bytes, groups, &state)) {
      for (std::size_t i = 0; i < chunk; i += 4) state.Step(LoadLe32(bytes + i));
    }
    bytes += chunk;
    left -= chunk;
  }
  for (; left >= 4; left -= 4, bytes += 4) state.Step(LoadLe32(bytes));
  if (left == 3) {
    state.Step(LoadLe16(bytes));
    bytes += 2;
    left = 1;
  }
  for (; left > 0; --left) state.Step(*bytes++);
  sum = state.below + 1;
  count = state.count;
}

void ASumKs(int n, const char* p, std::uint32_t* first, std::uint32_t* second) {
  AddCarrySum(n, p, first, second, false);
}

void ASumKs(int n, const char* p, std::uint32_t& first, std::uint32_t& second) {
  AddCarrySum(n, p, &first, &second, false);
}

void NASumKs(int n, const char* p, std::uint32_t* first, std::uint32_t* second) {
  AddCarrySum(n, p, first, second, true);
}

void NASumKs(int n, const char* p, std::uint32_t& first, std::uint32_t& second) {
  AddCarrySum(n, p, &first, &second, true);
}

void ASumKs(const std::string& s, std::uint32_t& first, std::uint32_t& second) {
  AddCarrySum(static_cast<int>(s.size()), s.data(), &first, &second, true);
}

void CalcKSC(const char* p, int n, std::uint32_t* first, std::uint32_t* second) {
  AddCarrySum(n, p, first, second, true);
}

void S_KSum::Calc(const char* p, int n, bool reset) {
  if (reset) low = high = 0;
  CalcKSC(p, n, &low, &high);
}

void S_KSum::Calc(const std::string& s, bool reset) {
  Calc(s.data(), static_cast<int>(s.size()), reset);
}

void SumKsC(int n, const char* p, std::uint32_t* first, std::uint32_t* second) {
  AddCarrySum(n, p, first, second, false);
}

void SumKsC(int n, const char* p, std::uint32_t& first, std::uint32_t& second) {
  first = second = 0;
  AddCarrySum(n, p, &first, &second, false);
}

void SumKsC(const std::string& s, std::uint32_t& first, std::uint32_t& second) {
  SumKsC(static_cast<int>(s.size()), s.data(), first, second);
}

void ASumKsD(int n, const char* p, double* acc) {
  if (n <= 0 || p == nullptr || acc == nullptr) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  long double total = *acc;
  int i = 0;
  for (; n - i >= 4; i += 4) total += static_cast<std::int32_t>(LoadLe32(bytes + i));
  if (n - i >= 2) {
    total += LoadLe16(bytes + i);
    i += 2;
  }
  if (n - i == 1) total += bytes[i];
  *acc = static_cast<double>(total);
}

double ASumKsD(int n, const char* p) {
  double acc = 0.0;
  ASumKsD(n, p, &acc);
  return acc;
}

int PlusKs(const std::uint32_t* a_lo, const std::uint32_t* a_hi, std::uint32_t* b_lo,
           std::uint32_t* b_hi) {
  if (a_lo == nullptr || b_lo == nullptr) return 0;
  const std::uint32_t old_lo = *b_lo;
  *b_lo += *a_lo;
  const int carry = *b_lo < old_lo ? 1 : 0;
  if (a_hi != nullptr && b_hi != nullptr) *b_hi += *a_hi + carry;
  return carry;
}

int PlusKsC(const std::uint32_t& a_lo, const std::uint32_t& a_hi, std::uint32_t& b_lo,
            std::uint32_t& b_hi) {
  return PlusKs(&a_lo, &a_hi, &b_lo, &b_hi);
}

}  // namespace tef
