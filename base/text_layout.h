// Breaking Windows-1251 texts into lines that fit a width on a canvas, and
// drawing the lines into a rectangle.
//
// Break characters: "#" (for the S… forms only when hash_breaks is set) and
// the byte 0x03 (always). One met after a line's first character ends the
// line. A "#" that starts a line is skipped (whether "#" breaks lines or
// not); no other character is. After it a line may start with an
// inline format block (base/text_format.h), which selects the line's font;
// a persistent format carries on to the following lines until a block comes
// without persistence. Each layout leaves the canvas font as it found it.
#ifndef TEF_BASE_TEXT_LAYOUT_H_
#define TEF_BASE_TEXT_LAYOUT_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "base/canvas.h"
#include "base/text_format.h"

namespace tef {

inline constexpr int kMaxTextLines = 100;
// Ends a line whatever hash_breaks says.
inline constexpr char kLineBreakByte = '\x03';

// Filled by the layout, read by CellOutText. Entry i describes line i; only
// the first line-count entries are meaningful, and no layout writes past
// kMaxTextLines: the lines of a longer text are not produced.
struct LineTable {
  std::array<int32_t, kMaxTextLines> starts{};   // 1-based position in the text
  std::array<int32_t, kMaxTextLines> lengths{};  // characters
  std::array<int32_t, kMaxTextLines> formats{};  // format word (text_format.h)
  std::array<int32_t, kMaxTextLines> colours{};  // font colour, 0: keep
};

// Word-wrapped layout for lines narrower than width pixels: a line ends
// after its last blank or non-decimal comma, at a break character, or at
// the first character that does not fit when it has neither. With
// break_after a break character stays on the line it ends. A line takes at
// least one character even where the width holds none. *max_line_height
// and *total_height (either may be null) get the largest and the sum of the
// line heights ("W" in each line's font). Returns the line count; an empty
// text gives one empty line of height 0.
int SFormatTextWord(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                    int* total_height, bool hash_breaks, bool break_after, LineTable* lines);
int FormatTextWord(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                   int* total_height, bool break_after, LineTable* lines);

// As the word-wrapped layout, but a line ends only at the first character
// that does not fit, at a break character or at the end of the text.
int SFormatTextLen(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                   int* total_height, bool hash_breaks, bool break_after, LineTable* lines);
int FormatTextLen(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                  int* total_height, bool break_after, LineTable* lines);

// What FormatTextLine requires of the one line.
inline constexpr int kLineFitNone = 0;
inline constexpr int kLineMustFit = 1;
inline constexpr int kLineFitOrComma = 2;  // fits, or a comma was met or ends it

// Lays out the first line only (line 0 of *lines): up to a break character
// or the first character that does not fit. Returns 1 when the line meets
// mode, -1 otherwise.
int SFormatTextLine(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                    int* total_height, bool hash_breaks, int mode, LineTable* lines);
int FormatTextLine(std::string_view text, int width, Canvas& canvas, int* max_line_height,
                   int* total_height, int mode, LineTable* lines);

// Draws line_count laid-out lines of text into rect: h_align kAlign… (a
// line's own alignment wins), v_align 0 top, 1 middle, 2 bottom of a block
// total_height high. A line that would end below rect is not drawn, nor any
// after it. Entries that do not lie within text are skipped.
void CellOutText(std::string_view text, const CanvasRect& rect, Canvas& canvas, int h_align,
                 int v_align, int total_height, int line_count, const LineTable& lines);

}  // namespace tef

#endif  // TEF_BASE_TEXT_LAYOUT_H_
