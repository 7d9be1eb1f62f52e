#include "base/text_memo.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/string_list.h"
#include "base/text_breaker.h"

namespace tef {
namespace {

// The memo's lines: the simple line breaker in word mode, each line ending
// after the last blank, comma or hyphen that fits. A word wider than the
// memo is broken at the character that no longer fits (the breaker alone
// would end the layout there), so the whole text is placed.
struct MemoLayout {
  std::vector<std::string_view> lines;
  int height = 0;
};

MemoLayout LayOutForMemo(std::string_view text, int width, Canvas& canvas) {
  MemoLayout layout;
  SParmFormatString parm;
  parm.mode = kBreakWords;
  parm.dc = &canvas;
  parm.max_width = width;
  while (!text.empty()) {
    parm.text = text.data();
    parm.remaining = static_cast<int>(text.size());
    int length = CalcLenSub(parm);
    if (length == 0) length = std::max(1, canvas.FitCount(text, width));
    layout.lines.push_back(text.substr(0, static_cast<std::size_t>(length)));
    text.remove_prefix(static_cast<std::size_t>(length));
  }
  layout.height = static_cast<int>(layout.lines.size()) * canvas.FontHeight();
  return layout;
}

}  // namespace

int Txt_Memo(const char* text, int length, Canvas& canvas, Memo& memo) {
  memo.Clear();
  const std::string_view all = text == nullptr ? std::string_view()
                               : length == 0   ? std::string_view(text)
                               : length > 0    ? std::string_view(text, length)
                                               : std::string_view();
  int height = 0;
  if (!all.empty()) {
    const CanvasFont canvas_font = canvas.Font();
    canvas.SetFont(memo.Font());
    MemoLayout layout = LayOutForMemo(all, memo.ClientWidth(), canvas);
    const bool scrolls = layout.height > memo.ClientHeight();
    if (scrolls) layout = LayOutForMemo(all, memo.ClientWidth() - 16, canvas);
    memo.SetVerticalScrollBar(scrolls);
    if (layout.lines.size() == 1) {
      memo.AddLine(all);
    } else {
      for (std::string_view line : layout.lines) memo.AddLine(line);
    }
    height = layout.height;
    canvas.SetFont(canvas_font);
  }
  memo.ScrollToTop();
  return height;
}

std::string Memo_Txt(const Memo& memo, char c) {
  std::string text;
  for (const std::string& line : memo.Lines()) {
    text += line;
    if (c == 0) {
      text += kMemoLineEnd;
    } else {
      text += c;
    }
  }
  return text;
}

int ListStrings(std::vector<std::string>* list, const std::string& text, char separator) {
  if (list == nullptr) return 0;
  list->clear();
  return CrtStringList(list, text, separator);
}

}  // namespace tef
