#include "base/text_memo.h"

#include <cstring>
#include <string_view>

#include "base/string_list.h"
#include "base/text_layout.h"

namespace tef {
namespace {

// The memo gets every line of the text, so a text longer than one line
// table is laid out table by table.
struct MemoLayout {
  std::vector<std::string_view> lines;
  int height = 0;
};

MemoLayout LayOutForMemo(std::string_view text, int width, Canvas& canvas) {
  MemoLayout layout;
  LineTable table;
  std::size_t offset = 0;
  while (true) {
    const std::string_view rest = text.substr(offset);
    int height = 0;
    const int count =
        FormatTextWord(rest, width, canvas, nullptr, &height, /*break_after=*/false, &table);
    layout.height += height;
    for (int i = 0; i < count; ++i) {
      layout.lines.push_back(rest.substr(table.starts[i] - 1, table.lengths[i]));
    }
    const std::size_t end = table.starts[count - 1] - 1 + table.lengths[count - 1];
    if (count < kMaxTextLines || end >= rest.size()) break;
    offset += end;
  }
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
