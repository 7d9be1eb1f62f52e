#include "base/text_layout.h"

#include <algorithm>
#include <string>

namespace tef {
namespace {

constexpr std::string_view kHeightSample = "W";

struct BreakRules {
  bool words;        // end after the last blank or comma rather than mid-word
  bool hash_breaks;  // "#" breaks lines
  bool break_after;  // a break character stays on the line it ends
};

bool IsBreak(char c, bool hash_breaks) { return c == kLineBreakByte || (hash_breaks && c == '#'); }

// A line that starts with "#" shows the text after it, whether "#" breaks
// lines or not; no other character is skipped.
bool StartsWithHash(std::string_view text, std::size_t pos) {
  return pos < text.size() && text[pos] == '#';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A comma between two digits belongs to a number and is no break candidate.
bool IsDecimalComma(std::string_view text, std::size_t k) {
  return k > 0 && k + 1 < text.size() && IsDigit(text[k - 1]) && IsDigit(text[k + 1]);
}

// The format of one line as its leading break character and block leave it.
struct LineHead {
  std::size_t text_pos;
  int32_t format;
  int32_t colour;
};

// Reads the head of the line at pos. *persist carries the persistence of
// formats from line to line; previous is the format of the line before.
LineHead ReadLineHead(std::string_view text, std::size_t pos, bool* persist,
                      const LineHead& previous) {
  if (StartsWithHash(text, pos)) ++pos;
  if (pos < text.size() && text[pos] == WDelimInt) {
    const FormatBlock block = ReadFormatBlock(text, pos);
    *persist = (block.format & kFmtPersist) != 0;
    return {block.text_pos, block.format, block.colour};
  }
  if (*persist) return {pos, previous.format, previous.colour};
  return {pos, 0, 0};
}

void NoteHeight(int height, int* max_line_height, int* total_height) {
  if (max_line_height != nullptr) *max_line_height = std::max(*max_line_height, height);
  if (total_height != nullptr) *total_height += height;
}

void StoreLine(LineTable* lines, int i, std::size_t start, std::size_t length,
               const LineHead& head) {
  lines->starts[i] = static_cast<int32_t>(start + 1);
  lines->lengths[i] = static_cast<int32_t>(length);
  lines->formats[i] = head.format;
  lines->colours[i] = head.colour;
}

// Where the line starting at start ends (exclusive) for the canvas's
// current font. The first character stays unless it is a second "#" in a
// row (after_break: the line's own leading "#" was skipped and "#" breaks
// lines), which makes the line empty: "##" is an empty line. Every line
// advances: its leading "#" or its first character is consumed.
std::size_t LineEnd(std::string_view text, std::size_t start, int width, Canvas& canvas,
                    const BreakRules& rules, bool after_break) {
  std::size_t cut = std::string_view::npos;  // just after the last blank or comma
  for (std::size_t k = start; k < text.size(); ++k) {
    const char c = text[k];
    if ((k > start || after_break) && IsBreak(c, rules.hash_breaks)) {
      return rules.break_after ? k + 1 : k;
    }
    if (k > start && canvas.TextWidth(text.substr(start, k - start + 1)) >= width) {
      return cut != std::string_view::npos ? cut : k;
    }
    if (rules.words && (c == ' ' || (c == ',' && !IsDecimalComma(text, k)))) cut = k + 1;
  }
  return text.size();
}

int LayOut(std::string_view text, int width, Canvas& canvas, int* max_line_height,
           int* total_height, const BreakRules& rules, LineTable* lines) {
  if (max_line_height != nullptr) *max_line_height = 0;
  if (total_height != nullptr) *total_height = 0;
  LineTable scratch;
  if (lines == nullptr) lines = &scratch;
  if (text.empty()) {
    StoreLine(lines, 0, 0, 0, {0, 0, 0});
    return 1;
  }
  const CanvasFont base = canvas.Font();
  bool persist = false;
  LineHead head{0, 0, 0};
  std::size_t pos = 0;
  int count = 0;
  while (count < kMaxTextLines && pos < text.size()) {
    const bool after_break = rules.hash_breaks && StartsWithHash(text, pos);
    head = ReadLineHead(text, pos, &persist, head);
    ApplyLineFont(canvas, base, head.format, head.colour, kAlignLeft);
    NoteHeight(canvas.TextHeight(kHeightSample), max_line_height, total_height);
    const std::size_t end = head.text_pos < text.size()
                                ? LineEnd(text, head.text_pos, width, canvas, rules, after_break)
                                : text.size();
    StoreLine(lines, count, head.text_pos, end - head.text_pos, head);
    ++count;
    pos = end;
  }
  canvas.SetFont(base);
  return count;
}

}  // namespace

int SFormatTextWord(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                    int* total_height, bool hash_breaks, bool break_after, LineTable* lines) {
  return LayOut(text, width, canvas, max_line_height, total_height,
                {.words = true, .hash_breaks = hash_breaks, .break_after = break_after}, lines);
}

int FormatTextWord(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                   int* total_height, bool break_after, LineTable* lines) {
  return SFormatTextWord(text, width, canvas, max_line_height, total_height,
                         /*hash_breaks=*/true, break_after, lines);
}

int SFormatTextLen(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                   int* total_height, bool hash_breaks, bool break_after, LineTable* lines) {
  return LayOut(text, width, canvas, max_line_height, total_height,
                {.words = false, .hash_breaks = hash_breaks, .break_after = break_after}, lines);
}

int FormatTextLen(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                  int* total_height, bool break_after, LineTable* lines) {
  return SFormatTextLen(text, width, canvas, max_line_height, total_height,
                        /*hash_breaks=*/true, break_after, lines);
}

int SFormatTextLine(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                    int* total_height, bool hash_breaks, int mode, LineTable* lines) {
  if (max_line_height != nullptr) *max_line_height = 0;
  if (total_height != nullptr) *total_height = 0;
  LineTable scratch;
  if (lines == nullptr) lines = &scratch;
  if (text.empty()) {
    StoreLine(lines, 0, 0, 0, {0, 0, 0});
    return 1;
  }
  const CanvasFont base = canvas.Font();
  bool persist = false;
  const LineHead head = ReadLineHead(text, 0, &persist, {0, 0, 0});
  ApplyLineFont(canvas, base, head.format, head.colour, kAlignLeft);
  NoteHeight(canvas.TextHeight(kHeightSample), max_line_height, total_height);
  const std::size_t start = head.text_pos;
  bool wider = false;
  bool comma_met = false;
  std::size_t k = start;
  for (; k < text.size(); ++k) {
    if (k > start && IsBreak(text[k], hash_breaks)) break;
    if (canvas.TextWidth(text.substr(start, k - start + 1)) >= width) {
      wider = true;
      break;
    }
    if (text[k] == ',') comma_met = true;
  }
  StoreLine(lines, 0, start, k - start, head);
  canvas.SetFont(base);
  if (mode == kLineMustFit && wider) return -1;
  if (mode == kLineFitOrComma && wider && !comma_met && text[k] != ',') return -1;
  return 1;
}

int FormatTextLine(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                   int* total_height, int mode, LineTable* lines) {
  return SFormatTextLine(text, width, canvas, max_line_height, total_height,
                         /*hash_breaks=*/true, mode, lines);
}

void CellOutText(std::string_view text, const CanvasRect& rect, Canvas& canvas, int h_align,
                 int v_align, int total_height, int line_count, const LineTable& lines) {
  if (text.empty() || line_count <= 0) return;
  const int count = std::min(line_count, kMaxTextLines);
  int top = rect.top;
  if (v_align == 1) top += (rect.Height() - total_height) / 2;
  if (v_align == 2) top = rect.bottom - total_height;
  const CanvasFont base = canvas.Font();
  for (int i = 0; i < count; ++i) {
    const int align = ApplyLineFont(canvas, base, lines.formats[i], lines.colours[i], h_align);
    const int height = canvas.TextHeight(kHeightSample);
    if (top + height > rect.bottom) break;
    const int64_t start = int64_t{lines.starts[i]} - 1;
    const int64_t length = lines.lengths[i];
    if (start >= 0 && length > 0 && start + length <= static_cast<int64_t>(text.size())) {
      const std::string_view line = text.substr(start, length);
      const int free_width = rect.Width() - canvas.TextWidth(line);
      const int x = align == kAlignCentre  ? rect.left + free_width / 2
                    : align == kAlignRight ? rect.left + free_width
                                           : rect.left;
      canvas.TextOut(x, top, line);
    }
    top += height;
  }
  canvas.SetFont(base);
}

}  // namespace tef
