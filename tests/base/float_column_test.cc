// Number texts right-aligned for a column on a canvas.
#include "base/float_column.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/base/text_layout_test_canvas.h"

namespace tef {
namespace {

using testing_layout::FixedCanvas;
using testing_layout::kCharWidth;

TEST(FloatColumnTest, PrefixesTheBlanksThatFitTheColumn) {
  FixedCanvas canvas;
  const struct {
    const char* why;
    int width;
    std::string text;
  } cases[] = {
      // "2,5" is 30 pixels; the room is width - 30 - 1.
      {"room for four blanks and one pixel", 30 + 1 + 4 * kCharWidth + 9, "    2,5"},
      {"exactly four blanks", 30 + 1 + 4 * kCharWidth, "    2,5"},
      {"one pixel short of a blank", 30 + kCharWidth, "2,5"},
      {"narrower than the text", 10, "2,5"},
      {"at most 21 blanks", 1000, std::string(21, ' ') + "2,5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DFloatToStr(2.5, -2, c.width, canvas), c.text) << c.why;
  }
  // "7,50": two decimals kept of a value with one.
  EXPECT_EQ(MFloatToStr(7.5, -4, 40 + 1 + 2 * kCharWidth, canvas, 2), "  7,50");
}

}  // namespace
}  // namespace tef
