// Multiply-divide with rounding, as the screen-scaling code uses it.
#ifndef TEF_BASE_MUL_DIV_H_
#define TEF_BASE_MUL_DIV_H_

#include <cstdint>
#include <limits>

namespace tef {

// number * numerator / denominator with a 64-bit intermediate, rounded half
// away from zero; -1 when denominator is 0 or the result leaves int's range.
constexpr int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = int64_t{number} * numerator;
  int64_t den = denominator;
  if (den < 0) {
    product = -product;
    den = -den;
  }
  const int64_t half = den / 2;
  const int64_t result = product >= 0 ? (product + half) / den : (product - half) / den;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
    return -1;
  }
  return static_cast<int>(result);
}

static_assert(MulDiv(10, 3, 4) == 8 && MulDiv(-10, 3, 4) == -8 && MulDiv(8, 96, 72) == 11);

}  // namespace tef

#endif  // TEF_BASE_MUL_DIV_H_
