// What filling a multi-line text box needs of it.
#ifndef TEF_BASE_MEMO_H_
#define TEF_BASE_MEMO_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/canvas.h"

namespace tef {

class Memo {
 public:
  virtual ~Memo() = default;

  virtual CanvasFont Font() const = 0;
  // The text area in pixels, without frame and scroll bars.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  // The lines are Windows-1251 texts without line ends.
  virtual std::vector<std::string> Lines() const = 0;
  virtual void Clear() = 0;
  virtual void AddLine(std::string_view line) = 0;

  virtual void SetVerticalScrollBar(bool shown) = 0;
  virtual void ScrollToTop() = 0;
};

}  // namespace tef

#endif  // TEF_BASE_MEMO_H_
