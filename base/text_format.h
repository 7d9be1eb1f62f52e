// Inline format blocks of laid-out texts and the per-line fonts they select.
//
// A block is WDelimInt, a run of command characters and a closing WDelimInt,
// at the start of a line (after an optional "#"). Commands (Windows-1251):
//   S<decimal>  font size            Д<hex>  font colour (0x00BBGGRR)
//   Ж bold   К italic   Ч underline   Z strikeout
//   Л left   Ц centre   П right       F the format persists to later lines
// Numbers are read greedily, so an F directly after a colour is a hex digit.
// Any other character abandons the block: its format is empty and the text
// resumes at that character. A block without its closing byte is consumed
// to the end of the text with an empty format.
#ifndef TEF_BASE_TEXT_FORMAT_H_
#define TEF_BASE_TEXT_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/canvas.h"

namespace tef {

inline constexpr char WDelimInt = '\x01';

// A format word holds the font size in bits 0-7 (0: keep the font's) and
// these flags in bits 8-15.
inline constexpr int32_t kFmtAlignLeft = 0x01 << 8;
inline constexpr int32_t kFmtCentre = 0x02 << 8;
inline constexpr int32_t kFmtAlignRight = 0x04 << 8;
inline constexpr int32_t kFmtItalic = 0x08 << 8;
inline constexpr int32_t kFmtBold = 0x10 << 8;
inline constexpr int32_t kFmtUnderline = 0x20 << 8;
inline constexpr int32_t kFmtStrikeOut = 0x40 << 8;
inline constexpr int32_t kFmtPersist = 0x80 << 8;
inline constexpr int32_t kFmtSizeMask = 0xFF;
inline constexpr int32_t kFmtStyles = kFmtItalic | kFmtBold | kFmtUnderline | kFmtStrikeOut;

// Horizontal alignment of a line, as CellOutText takes it.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignCentre = 1;
inline constexpr int kAlignRight = 2;

struct FormatBlock {
  int32_t format = 0;
  int32_t colour = 0;        // 0: keep the font's colour
  std::size_t text_pos = 0;  // where the line's text begins
};

// Reads the block at text[pos] (which must be WDelimInt). A size above 255
// is taken as 255, so it never reaches the flag bits.
FormatBlock ReadFormatBlock(std::string_view text, std::size_t pos);

// Sets the canvas font for a line: base, then the line's colour and size
// where not 0, then exactly the line's styles when it has any. Returns the
// line's alignment (kAlign…), or default_align when the line sets none.
int ApplyLineFont(Canvas& canvas, const CanvasFont& base, int32_t format, int32_t colour,
                  int default_align);

}  // namespace tef

#endif  // TEF_BASE_TEXT_FORMAT_H_
