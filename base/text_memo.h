// Word-wrapped texts in a multi-line text box, and texts split into lists.
#ifndef TEF_BASE_TEXT_MEMO_H_
#define TEF_BASE_TEXT_MEMO_H_

#include <string>
#include <vector>

#include "base/canvas.h"
#include "base/memo.h"

namespace tef {

// The line end Memo_Txt writes when given no replacement character.
inline constexpr char kMemoLineEnd[] = "\r\n";

// Replaces the memo's lines by text word-wrapped for the memo's client width
// in the memo's font, measured on canvas (whose font is restored): the
// simple line breaker's word mode (base/text_breaker.h), a line ending after
// its last blank, comma or hyphen; a word wider than the memo is broken at
// the character that does not fit. When the lines are taller than the client area they are laid
// out 16 pixels narrower and the vertical scroll bar is shown; otherwise it
// is hidden. A one-line text goes in unchanged. The whole text is placed,
// however many lines it takes. length 0 means up to the terminating zero;
// a null text is empty. Returns the height of the lines in pixels.
int Txt_Memo(const char* text, int length, Canvas& canvas, Memo& memo);

// The memo's lines, each followed by c, or by kMemoLineEnd when c is 0.
std::string Memo_Txt(const Memo& memo, char c = 0);

// Replaces the items of *list by the pieces of text between separators (a
// separator at the end adds no empty item). An empty text empties the list.
// Returns the item count; 0 for a null list.
int ListStrings(std::vector<std::string>* list, const std::string& text, char separator);

}  // namespace tef

#endif  // TEF_BASE_TEXT_MEMO_H_
