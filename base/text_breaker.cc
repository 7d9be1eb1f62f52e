/*
 * Breaks text into lines using only the canvas's fit count. CalcLenSub measures one line,
 * CalcLineText advances a copy of the parameters by each line's length, and CalcHeightText
 * multiplies the line count by the font height.
 */
#include "base/text_breaker.h"

#include <string_view>

namespace tef {

int CalcLenSub(const SParmFormatString& parm) {
  if (parm.dc == nullptr || parm.text == nullptr || parm.remaining <= 0) return 0;
  const std::string_view text(parm.text, static_cast<std::size_t>(parm.remaining));
  const int fit = parm.dc->FitCount(text, parm.max_width);
  if (parm.mode != kBreakWords || fit >= parm.remaining) return fit;
  // The break character stays on the line. With "ab cd" and a fit of 4, the last blank is at index
  // 2, so the line length is 3.
  const std::size_t last = text.substr(0, fit).find_last_of(" ,-");
  return last == std::string_view::npos ? 0 : static_cast<int>(last) + 1;
}

int CalcLineText(SParmFormatString* parm) {
  if (parm == nullptr) return 0;
  if (parm->line_lengths != nullptr) parm->line_lengths->clear();
  // Working on a copy leaves the caller's text and remaining untouched.
  SParmFormatString rest = *parm;
  int count = 0;
  while (true) {
    const int length = CalcLenSub(rest);
    ++count;
    if (parm->line_lengths != nullptr) parm->line_lengths->push_back(length);
    // A line of length 0 makes no progress, so it ends the walk rather than looping forever.
    if (length == 0 || length >= rest.remaining) break;
    rest.text += length;
    rest.remaining -= length;
  }
  parm->line_count = count;
  return count;
}

int CalcHeightText(SParmFormatString* parm) {
  if (parm == nullptr) return 0;
  const int count = CalcLineText(parm);
  return parm->dc == nullptr ? 0 : count * parm->dc->FontHeight();
}

}  // namespace tef
