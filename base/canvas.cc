#include "base/canvas.h"

namespace tef {

int Canvas::FitCount(std::string_view text, int max_width) {
  int count = 0;
  while (count < static_cast<int>(text.size()) &&
         TextWidth(text.substr(0, count + 1)) <= max_width) {
    ++count;
  }
  return count;
}

}  // namespace tef
