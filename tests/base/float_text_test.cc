/*
 * Checks the number-to-text helpers: rounding half away from zero, decimal-comma formatting with
 * trimmed or fixed decimals, a dash for values near zero, a minimum count of kept decimals, and
 * shortening decimals to fit a length. Each test walks a table of inputs and expected texts. On
 * failure it prints the inputs, so the broken row can be found.
 */
#include "base/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tef {
namespace {

// Negative digits round the same way as positive ones, as the 1.005 rows show. The 1.005 rows also
// need 1.01 even though the double nearest 1.005 lies just below it.
TEST(RoundTest, HalfAwayFromZero) {
  struct Case {
    double x;
    int digits;
    double rounded;
  } cases[] = {
      {1.005, 2, 1.01},   {1.005, -2, 1.01},   {2.5, 0, 3},
      {-2.5, 0, -3},      {0.285, 2, 0.29},    {-0.285, 2, -0.29},
      {1.2344, 3, 1.234}, {123.456, 1, 123.5}, {1e300, 5, 1e300},  // nothing left to round
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tef::round(c.x, c.digits), c.rounded) << c.x << " to " << c.digits;
  }
  // NaN is checked with isnan because it never compares equal, even to itself.
  EXPECT_TRUE(std::isnan(tef::round(std::nan(""), 2)));
  EXPECT_EQ(tef::round(std::numeric_limits<double>::infinity(), 2),
            std::numeric_limits<double>::infinity());
}

// A negative digits count keeps up to that many decimals and drops trailing zeros, so 2.5 gives
// "2,5" and 3 gives "3". A positive count always shows that many decimals, so 3 with 2 gives
// "3,00".
TEST(DFloatToStrTest, DecimalCommaAndTrimming) {
  struct Case {
    double x;
    int digits;
    std::string text;
  } cases[] = {
      {2.5, -2, "2,5"},
      {3, -2, "3"},
      {1.005, 2, "1,01"},
      {3, 2, "3,00"},
      {-1234.5, 0, "-1235"},
      {-0.001, 2, "0,00"},  // a zero is never negative
      {0, -3, "0"},
      {0.1 + 0.2, 17, "0,30000000000000000"},  // 15 significant digits
      {123456789012345678.0, 2, "123456789012346000,00"},
      {1e-7, 8, "0,00000010"},
      {-7.25, -4, "-7,25"},
      {5, 40, "5,000000000000000000"},  // at most 18 decimals
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DFloatToStr(c.x, c.digits), c.text) << c.x << " digits " << c.digits;
  }
  EXPECT_EQ(DFloatToStr(std::numeric_limits<double>::infinity(), 2), "INF");
  EXPECT_EQ(DFloatToStr(std::nan(""), 2), "NAN");
}

// With the third argument set, 0 and 1e-11 print as a dash, while -1e-9 still prints as a zero
// with its decimals.
TEST(DFloatToStrTest, DashForZero) {
  EXPECT_EQ(DFloatToStr(0.0, 2, true), "-");
  EXPECT_EQ(DFloatToStr(1e-11, 2, true), "-");
  EXPECT_EQ(DFloatToStr(-1e-9, 2, true), "0,00");
  EXPECT_EQ(DFloatToStr(4.5, 2, true), "4,50");
}

// A minimum above digits is held to digits, as 3 with 2 and 5 gives "3,00". Decimals beyond the
// minimum appear only while they are not zero, as 3.125 against 3 shows.
TEST(MFloatToStrTest, KeepsMinimumDecimals) {
  struct Case {
    double x;
    int digits, min_decimals;
    std::string text;
  } cases[] = {
      {3, 4, 2, "3,00"}, {3.125, 4, 2, "3,125"}, {3.1, -4, 0, "3,1"},
      {3, 4, 0, "3"},    {3, 2, 5, "3,00"},      {-0.5, 3, 1, "-0,5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MFloatToStr(c.x, c.digits, c.min_decimals), c.text)
        << c.x << " digits " << c.digits << " min " << c.min_decimals;
  }
}

// When the text is longer than max_len, decimals are cut, the value is rounded again and trailing
// zeros are dropped. The integer part is never cut, so 1234567.89 stays seven digits long against
// a limit of 5.
TEST(NumericCatTest, ShortensDecimalsToFit) {
  struct Case {
    double x;
    int digits, max_len;
    std::string text;
  } cases[] = {
      {12.345678, 6, 9, "12,345678"},                        // fits already
      {12.345678, 6, 6, "12,346"},    {12.5, 6, 6, "12,5"},  // trailing zeros removed
      {1234.5678, 4, 5, "1235"},                             // no room for a decimal
      {1234567.89, 2, 5, "1234568"},  // integer part longer than max_len stays
      {12345, 0, 3, "12345"},         // no comma: nothing to shorten
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumericCat(c.x, c.digits, c.max_len), c.text)
        << c.x << " digits " << c.digits << " max " << c.max_len;
  }
}

}  // namespace
}  // namespace tef
