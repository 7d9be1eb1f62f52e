/*
 * Point-pixel conversion at a fixed 96 dpi, and a default fit count measuring ever longer prefixes
 * until one is too wide.
 */
#include "base/canvas.h"

#include "base/mul_div.h"

namespace tef {
namespace {

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;

}  // namespace

// E.g. 12 points: 12 * 96 / 72 = 16 pixels.
int PixelsFromPoints(int size) { return MulDiv(size, kScreenDpi, kPointsPerInch); }

int PointsFromPixels(int pixels) { return MulDiv(pixels, kPointsPerInch, kScreenDpi); }

int Canvas::FitCount(std::string_view text, int max_width) {
  int count = 0;
  while (count < static_cast<int>(text.size()) &&
         TextWidth(text.substr(0, count + 1)) <= max_width) {
    ++count;
  }
  return count;
}

}  // namespace tef
