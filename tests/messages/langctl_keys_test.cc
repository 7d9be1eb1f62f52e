/*
 * Tests key translation and numeric-field filtering. TransKey adds a weight for each held modifier
 * to the key code: Alt 256, Ctrl 512, Shift 1024. So Escape with Shift gives 27 + 1024 = 1051.
 * CheckKeyType returns the character to accept, possibly changed, or 0 to refuse it.
 * aMinusCheckKey adds the rules for a leading minus, using the cursor position.
 */
#include <gtest/gtest.h>

#include <string>

#include "messages/keys.h"

namespace tef {
namespace {

constexpr int kEscape = 27;

TEST(TransKeyTest, ModifiersAddTheirWeights) {
  EXPECT_EQ(TransKey(kEscape, 0), 27);
  EXPECT_EQ(TransKey(kEscape, kShiftHeld), 1051);
  EXPECT_EQ(TransKey('A', kAltHeld), 'A' + 256);
  EXPECT_EQ(TransKey('A', kCtrlHeld | kShiftHeld), 'A' + 512 + 1024);
  EXPECT_EQ(TransKey('A', kAltHeld | kCtrlHeld | kShiftHeld), 'A' + 1792);
}

// Codes 16 to 18 are the modifier keys themselves and give 0 whatever is held. Their neighbours 15
// and 19 pass unchanged.
TEST(TransKeyTest, ModifierKeysThemselvesGiveZero) {
  for (int key : {16, 17, 18}) {
    EXPECT_EQ(TransKey(key, 0), 0) << "key " << key;
    EXPECT_EQ(TransKey(key, kShiftHeld | kCtrlHeld), 0) << "key " << key;
  }
  EXPECT_EQ(TransKey(15, 0), 15);
  EXPECT_EQ(TransKey(19, 0), 19);
}

struct KeyCase {
  char ch;
  NumericType type;
  std::string text;
  int cursor;
  char result;  // 0: refused
};

constexpr NumericType kInt = NumericType::kInteger;
constexpr NumericType kDec = NumericType::kDecimal;

// Digits, backspace and '\x16' pass. A decimal field takes one separator, and '.' comes back as
// ','. A second separator is refused, as are letters, blanks, '-' and byte 0xC0.
TEST(CheckKeyTypeTest, NumericInput) {
  const KeyCase cases[] = {
      {'7', kInt, "12", 2, '7'}, {'\b', kInt, "12", 2, '\b'}, {'\x16', kDec, "", 0, '\x16'},
      {'a', kInt, "", 0, 0},     {'-', kInt, "", 0, 0},       {',', kInt, "1", 1, 0},
      {',', kDec, "1", 1, ','},  {'.', kDec, "1", 1, ','},    {',', kDec, "1,5", 3, 0},
      {'.', kDec, "1.5", 3, 0},  {' ', kDec, "", 0, 0},       {'\xc0', kDec, "", 0, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(CheckKeyType(c.ch, c.type, c.text), c.result)
        << "char " << int(c.ch) << " into \"" << c.text << "\"";
  }
}

// '-' is accepted only at cursor 0 and only when the text has no minus yet. Nothing but backspace
// may go in front of an existing minus. After it, the usual checks apply.
TEST(CheckKeyTypeTest, LeadingMinus) {
  const KeyCase cases[] = {
      {'-', kInt, "12", 0, '-'},  {'-', kInt, "12", 1, 0},    {'-', kInt, "-12", 0, 0},
      {'5', kInt, "-12", 0, 0},   {',', kDec, "-12", 0, 0},   {'\b', kInt, "-12", 0, '\b'},
      {'5', kInt, "-12", 1, '5'}, {',', kDec, "-12", 3, ','}, {'x', kInt, "", 0, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(aMinusCheckKey(c.ch, c.type, c.text, c.cursor), c.result)
        << "char " << int(c.ch) << " at " << c.cursor << " into \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace tef
