/*
 * Reads an inline format block into a format word, a colour and the position where the text
 * resumes, and turns such a word into a canvas font and an alignment. The layout code calls
 * ReadFormatBlock for each line head and stores the result, then passes the stored word to
 * ApplyLineFont when measuring or drawing that line.
 */
#include "base/text_format.h"

#include "platform/cp1251.h"

namespace tef {
namespace {

constexpr char kCmdSize = 'S';
constexpr char kCmdColour = "Д"_w[0];
constexpr char kCmdBold = "Ж"_w[0];
constexpr char kCmdItalic = "К"_w[0];
constexpr char kCmdUnderline = "Ч"_w[0];
constexpr char kCmdStrikeOut = 'Z';
constexpr char kCmdLeft = "Л"_w[0];
constexpr char kCmdCentre = "Ц"_w[0];
constexpr char kCmdRight = "П"_w[0];
constexpr char kCmdPersist = 'F';

// The format flag a one-letter command sets; 0 for anything else.
int32_t FlagOf(char c) {
  switch (c) {
    case kCmdBold:
      return kFmtBold;
    case kCmdItalic:
      return kFmtItalic;
    case kCmdUnderline:
      return kFmtUnderline;
    case kCmdStrikeOut:
      return kFmtStrikeOut;
    case kCmdLeft:
      return kFmtAlignLeft;
    case kCmdCentre:
      return kFmtCentre;
    case kCmdRight:
      return kFmtAlignRight;
    case kCmdPersist:
      return kFmtPersist;
    default:
      return 0;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

FormatBlock ReadFormatBlock(std::string_view text, std::size_t pos) {
  int32_t size = 0;
  uint32_t colour = 0;
  int32_t flags = 0;
  // Reading starts just after the opening delimiter at pos.
  std::size_t i = pos + 1;
  while (i < text.size() && text[i] != WDelimInt) {
    const char c = text[i];
    if (c == kCmdSize) {
      // A repeated size or colour command starts over, so the last one in the block wins.
      size = 0;
      for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Multiplying stops once size reaches 255. For "S300" the value runs 3, 30, 300 and is
        // then clamped to 255, and longer runs are consumed without growing.
        if (size < kFmtSizeMask) size = size * 10 + (text[i] - '0');
      }
      if (size > kFmtSizeMask) size = kFmtSizeMask;
    } else if (c == kCmdColour) {
      colour = 0;
      for (++i; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        // The colour has no cap: beyond eight hex digits, the earlier ones are shifted out of the
        // 32 bits.
        colour = (colour << 4) | static_cast<uint32_t>(HexDigit(text[i]));
      }
    } else if (const int32_t flag = FlagOf(c); flag != 0) {
      flags |= flag;
      ++i;
    } else {
      // The unknown character is where the line's text resumes, and everything read so far is
      // dropped.
      return {.format = 0, .colour = 0, .text_pos = i};
    }
  }
  if (i >= text.size()) return {.format = 0, .colour = 0, .text_pos = text.size()};
  // The size lies in bits 0-7 and the flags lie above them, so OR combines them without overlap.
  return {.format = flags | size, .colour = static_cast<int32_t>(colour), .text_pos = i + 1};
}

int ApplyLineFont(Canvas& canvas, const CanvasFont& base, int32_t format, int32_t colour,
                  int default_align) {
  // Each line starts again from base, so one line's size, colour or style never carries into the
  // next line's font.
  CanvasFont font = base;
  if (colour != 0) font.color = static_cast<uint32_t>(colour);
  if ((format & kFmtSizeMask) != 0) SetFontSize(&font, format & kFmtSizeMask);
  if ((format & kFmtStyles) != 0) {
    // The style is replaced as a whole, not merged with base's; a format with no style bits keeps
    // base's style.
    font.style = ((format & kFmtBold) ? kFontBold : 0) | ((format & kFmtItalic) ? kFontItalic : 0) |
                 ((format & kFmtUnderline) ? kFontUnderline : 0) |
                 ((format & kFmtStrikeOut) ? kFontStrikeOut : 0);
  }
  canvas.SetFont(font);
  // When several alignment bits are set, left wins over centre, and centre over right.
  if (format & kFmtAlignLeft) return kAlignLeft;
  if (format & kFmtCentre) return kAlignCentre;
  if (format & kFmtAlignRight) return kAlignRight;
  return default_align;
}

}  // namespace tef
