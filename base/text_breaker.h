// The simple line breaker: line lengths from the canvas's fit count alone,
// without format blocks or break characters.
#ifndef TEF_BASE_TEXT_BREAKER_H_
#define TEF_BASE_TEXT_BREAKER_H_

#include <cstdint>
#include <vector>

#include "base/canvas.h"

namespace tef {

// Layout mode that breaks at words; any other mode breaks at characters.
inline constexpr uint8_t kBreakWords = 4;

struct SParmFormatString {
  uint8_t mode = 0;
  Canvas* dc = nullptr;
  int max_width = 0;  // pixels
  const char* text = nullptr;
  int remaining = 0;                         // characters of text still to lay out
  int line_count = 0;                        // result
  std::vector<int>* line_lengths = nullptr;  // optional: receives each line's length
};

// The length of the next line: the characters that fit max_width, in word
// mode cut back to end after the last blank, comma or hyphen among them (0
// when there is none and not all fit). 0 for a null canvas or text.
int CalcLenSub(const SParmFormatString& parm);

// Counts the lines of parm's text, stopping after the last line or after a
// line of length 0 (which is counted). Stores the count in parm->line_count
// and, when asked, the lengths; parm->text and remaining stay as they were.
int CalcLineText(SParmFormatString* parm);

// CalcLineText's count times the canvas font height.
int CalcHeightText(SParmFormatString* parm);

}  // namespace tef

#endif  // TEF_BASE_TEXT_BREAKER_H_
