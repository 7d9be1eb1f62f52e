/*
 * Folds modifier keys into virtual-key codes and filters characters typed into numeric edits.
 * aMinusCheckKey settles the minus and the characters in front of it, then defers to CheckKeyType.
 */
#include "messages/keys.h"

namespace tef {

namespace {

constexpr int kShiftKey = 16;
constexpr int kAltKey = 18;

bool IsControl(char ch) { return static_cast<unsigned char>(ch) < 0x20; }

}  // namespace

int TransKey(int key, unsigned shift) {
  if (key >= kShiftKey && key <= kAltKey) return 0;
  // Each modifier adds its own offset, so Ctrl+Shift with key 65 gives 65 + 512 + 1024 = 1601.
  if (shift & kAltHeld) key += 256;
  if (shift & kCtrlHeld) key += 512;
  if (shift & kShiftHeld) key += 1024;
  return key;
}

char CheckKeyType(char ch, NumericType type, std::string_view text) {
  if (IsControl(ch) || (ch >= '0' && ch <= '9')) return ch;
  if ((ch == ',' || ch == '.') && type == NumericType::kDecimal &&
      text.find_first_of(",.") == std::string_view::npos) {
    return ',';
  }
  return 0;
}

char aMinusCheckKey(char ch, NumericType type, std::string_view text, int cursor) {
  const bool leading_minus = !text.empty() && text.front() == '-';
  if (ch == '-') return cursor == 0 && !leading_minus ? ch : 0;
  // With text "-5" and the cursor at 0, a digit is refused so nothing lands before the minus,
  // while backspace still passes.
  if (cursor <= 0 && leading_minus && !IsControl(ch)) return 0;
  return CheckKeyType(ch, type, text);
}

}  // namespace tef
