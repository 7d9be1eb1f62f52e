// Rounding and fixed-point text of money and quantity values, with the
// decimal comma. The comma is written by this code: the process's locale is
// never consulted or changed.
#ifndef TEF_BASE_FLOAT_TEXT_H_
#define TEF_BASE_FLOAT_TEXT_H_

#include <string>

namespace tef {

// x rounded to |digits| decimals, half away from zero:
// trunc(|x| * 10^d + 0.5 + 1e-10) / 10^d with the sign of x, where the
// 1e-10 lets values a hair below a half round up. A value with no fraction
// left at that scale (|x| * 10^d >= 2^52), infinity and NaN come back
// unchanged.
double round(double x, int digits);

// x rounded to |digits| decimals and written fixed-point with 15 significant
// digits (further digits are zeros), that many decimals and a comma. For
// negative digits trailing zeros after the comma are removed, and the comma
// too when nothing remains after it. At most 18 decimals are written; larger
// counts are taken as 18. Zero is never written with a sign; infinity and
// NaN are "INF", "-INF" and "NAN".
std::string DFloatToStr(double x, int digits);

// DFloatToStr(x, digits) when |x| exceeds 1e-10, else "-". The flag only
// selects this form.
std::string DFloatToStr(double x, int digits, bool flag);

// As DFloatToStr with negative digits, but at least min_decimals decimals
// (no more than |digits|) remain.
std::string MFloatToStr(double x, int digits, int min_decimals);

// DFloatToStr(x, digits), shortened to max_len characters where decimals
// allow: a longer text with a comma at 1-based position p is written again
// with max_len - p decimals (trailing zeros removed), or none when the
// integer part alone fills max_len. A text whose integer part is longer
// than max_len stays longer.
std::string NumericCat(double x, int digits, int max_len);

// value as printf's "%.*e" (conversion 'e') or "%.*f" ('f') writes it in the
// C locale, whatever locale the process has taken (the windows take the
// user's, whose decimal point may be a comma).
std::string CLocaleText(double value, char conversion, int precision);

}  // namespace tef

#endif  // TEF_BASE_FLOAT_TEXT_H_
