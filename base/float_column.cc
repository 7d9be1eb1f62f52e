/*
 * Right-aligns float_text.h's number texts in a report column by prefixing as many blanks as fit,
 * in the canvas's current font, into the width the text leaves minus one pixel.
 */
#include "base/float_column.h"

#include <string_view>

#include "base/float_text.h"

namespace tef {
namespace {

constexpr std::string_view kMaxBlanks = "                     ";  // 21
static_assert(kMaxBlanks.size() == 21);

std::string RightAligned(const std::string& text, int width, Canvas& canvas) {
  const int room = width - canvas.TextWidth(text) - 1;
  // A text wider than width - 1 pixels gets no blanks; otherwise the blank count is capped at the
  // 21 of kMaxBlanks.
  const int blanks = room < 0 ? 0 : canvas.FitCount(kMaxBlanks, room);
  return std::string(static_cast<std::size_t>(blanks), ' ') + text;
}

}  // namespace

std::string DFloatToStr(double x, int digits, int width, Canvas& canvas) {
  return RightAligned(DFloatToStr(x, digits), width, canvas);
}

std::string MFloatToStr(double x, int digits, int width, Canvas& canvas, int min_decimals) {
  return RightAligned(MFloatToStr(x, digits, min_decimals), width, canvas);
}

}  // namespace tef
