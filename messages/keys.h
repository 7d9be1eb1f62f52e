// Key codes with modifiers, and the character filter of numeric edits.
//
// Key codes are the system's virtual-key codes (Escape 27, Shift 16, Ctrl 17,
// Alt 18). The filters work on plain values, so a window hands them the typed
// character and the edit's state and inserts what they return.
#ifndef TEF_MESSAGES_KEYS_H_
#define TEF_MESSAGES_KEYS_H_

#include <string_view>

namespace tef {

// Modifier keys held with a key; combine with |.
enum ShiftState : unsigned { kShiftHeld = 1, kAltHeld = 2, kCtrlHeld = 4 };

// The Shift, Ctrl and Alt keys themselves give 0; any other key its code
// + 256 with Alt, + 512 with Ctrl, + 1024 with Shift.
int TransKey(int key, unsigned shift);

// What a numeric edit holds.
enum class NumericType {
  kInteger,  // digits
  kDecimal,  // digits and one decimal comma
};

// Filters a character typed into a numeric edit whose text (with any
// selection already removed) is text. Returns the character to insert, or 0
// to refuse it:
// - control characters (backspace, the clipboard and undo commands) pass;
// - digits pass;
// - for kDecimal, a comma or point passes as the decimal comma "," while the
//   text holds neither;
// - everything else, the minus included, is refused.
char CheckKeyType(char ch, NumericType type, std::string_view text);

// As CheckKeyType for an edit that may hold a leading minus; cursor is the
// insertion point in text. A minus passes only at position 0 of a text that
// does not already begin with one, and nothing but a control character may be
// typed in front of a leading minus.
char aMinusCheckKey(char ch, NumericType type, std::string_view text, int cursor);

}  // namespace tef

#endif  // TEF_MESSAGES_KEYS_H_
