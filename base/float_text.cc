#include "base/float_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace tef {
namespace {

constexpr int kSignificantDigits = 15;
constexpr int kMaxDecimals = 18;

int DecimalCount(int digits) {
  return static_cast<int>(std::min<long long>(std::llabs(digits), kMaxDecimals));
}

// value written fixed-point with kSignificantDigits significant digits and
// exactly `decimals` decimals (digits beyond the significant ones are zeros).
// Callers pass values already rounded to `decimals`, so nothing beyond them
// is cut.
std::string FixedText(double value, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // d.dddddddddddddde±x: the significant digits and the decimal exponent.
  const std::string text_e = CLocaleText(std::fabs(value), 'e', kSignificantDigits - 1);
  const char* scientific = text_e.data();
  char significant[kSignificantDigits];
  significant[0] = scientific[0];
  std::copy(scientific + 2, scientific + 1 + kSignificantDigits, significant + 1);
  const char* exponent_text = scientific + 2 + kSignificantDigits;
  int exponent = 0;
  std::from_chars(exponent_text + (*exponent_text == '+'), text_e.data() + text_e.size(), exponent);
  // The digit for 10^power: one of the significant digits, or a zero.
  auto digit_at = [&](int power) {
    const int index = exponent - power;
    return index >= 0 && index < kSignificantDigits ? significant[index] : '0';
  };
  std::string text;
  if (value < 0) text += '-';
  for (int power = std::max(exponent, 0); power >= 0; --power) text += digit_at(power);
  if (decimals > 0) {
    text += ',';
    for (int power = -1; power >= -decimals; --power) text += digit_at(power);
  }
  return text;
}

// Removes trailing zeros after the comma, keeping at least keep decimals,
// and the comma itself when no decimal remains.
std::string StripZeros(std::string text, int keep) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return text;
  std::size_t end = text.size();
  const std::size_t min_end = comma + 1 + std::max(keep, 0);
  while (end > min_end && text[end - 1] == '0') --end;
  if (end == comma + 1) end = comma;
  text.resize(end);
  return text;
}

}  // namespace

double round(double x, int digits) {
  const double scale = std::pow(10.0, static_cast<double>(std::llabs(digits)));
  const double scaled = std::fabs(x) * scale;
  // From 2^52 on a double holds no fraction, and adding 0.5 would itself
  // round; NaN fails the comparison too.
  if (!(scaled < 0x1p52)) return x;
  return std::copysign(std::trunc(scaled + 0.5 + 1e-10) / scale, x);
}

std::string DFloatToStr(double x, int digits) {
  const int decimals = DecimalCount(digits);
  std::string text = FixedText(round(x, decimals), decimals);
  return digits < 0 ? StripZeros(std::move(text), 0) : text;
}

std::string DFloatToStr(double x, int digits, bool flag) {
  return std::fabs(x) > 1e-10 ? DFloatToStr(x, digits) : "-";
}

std::string MFloatToStr(double x, int digits, int min_decimals) {
  const int decimals = DecimalCount(digits);
  return StripZeros(FixedText(round(x, decimals), decimals), min_decimals);
}

std::string NumericCat(double x, int digits, int max_len) {
  std::string text = DFloatToStr(x, digits);
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos || static_cast<int>(text.size()) <= max_len) return text;
  const int decimals = max_len - static_cast<int>(comma + 1);
  return DFloatToStr(x, decimals > 0 ? -decimals : 0);
}

std::string CLocaleText(double value, char conversion, int precision) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  const locale_t previous = uselocale(c_locale);
  const char format[] = {'%', '.', '*', conversion, '\0'};
  char text[400];  // "%.*f" of the largest double with 18 decimals fits
  const int length = std::snprintf(text, sizeof text, format, precision, value);
  uselocale(previous);
  return length > 0 ? std::string(text, std::min<std::size_t>(static_cast<std::size_t>(length),
                                                               sizeof text - 1))
                    : std::string();
}

}  // namespace tef
