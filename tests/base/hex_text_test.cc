/*
 * Checks conversions between numbers or bytes and hexadecimal text. These cover two-digit byte
 * forms, DWORD formatting under flag combinations, padded and unpadded string forms, parsing with
 * optional prefixes and a length limit, and whole byte strings both ways. Writers return the count
 * of characters produced, and parsers report how many characters they consumed.
 */
#include "base/hex_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tef {
namespace {

// At most two hex digits of either case are read, and digits tells how many were used. Reading
// stops at the first non-hex character, so "g7" gives none.
TEST(HexTextTest, ByteDigits) {
  EXPECT_EQ(nkByteToHex(0x0A), (std::array<char, 2>{'0', 'A'}));
  EXPECT_EQ(nkByteToHex(0xFF), (std::array<char, 2>{'F', 'F'}));
  struct Case {
    const char* text;
    int value, digits;
  } cases[] = {{"aF", 0xAF, 2}, {"7g", 7, 1}, {"g7", 0, 0}, {"123", 0x12, 2}, {"", 0, 0}};
  for (const Case& c : cases) {
    const HexByte b = nkHexToByte(c.text);
    EXPECT_EQ(b.value, c.value) << c.text;
    EXPECT_EQ(b.digits, c.digits) << c.text;
  }
  EXPECT_EQ(nkHexToByte(nullptr).digits, 0);
}

// bytes sets the width at two digits per byte and is clamped to 1 through 4. kHexAssembler drops
// leading zeros, appends "H", puts "0" before a leading letter and overrides both prefixes.
// kHexPrefix0x overrides kHexPrefixX.
TEST(HexTextTest, DwordToHexFlags) {
  struct Case {
    std::uint32_t value;
    int flags, bytes;
    std::string text;
  } cases[] = {
      {0x1A, kHexAssembler, 1, "1AH"},
      {0xA0, kHexAssembler, 1, "0A0H"},
      {0, kHexAssembler, 4, "0H"},
      {0x1A, 0, 2, "001A"},
      {0x1A, kHexNoLeadingZeros, 4, "1A"},
      {0, kHexNoLeadingZeros, 4, "0"},
      {0x1A, kHexPrefix0x, 1, "0x1A"},
      {0x1A, kHexPrefixX | kHexNoLeadingZeros, 4, "x1A"},
      {0x1A, kHexAssembler | kHexPrefix0x, 2, "1AH"},  // assembler style decides
      {0xBEEF, kHexPrefix0x | kHexPrefixX, 2, "0xBEEF"},
      {0x12345678, 0, 9, "12345678"},  // more than 4 bytes counts as 4
      {0x12345678, 0, 0, "78"},        // fewer than 1 as 1
  };
  for (const Case& c : cases) {
    char dst[16];
    const int length = DWORDToHex(c.value, dst, c.flags, c.bytes);
    EXPECT_EQ(std::string(dst, length), c.text)
        << std::hex << c.value << " flags " << c.flags << " bytes " << c.bytes;
  }
  EXPECT_EQ(DWORDToHex(1, nullptr, 0, 4), 0);
}

// Int_Hex, WORD_Hex and BYTE_Hex pad to 8, 4 and 2 digits after "0x", while the forms ending in 0
// drop leading zeros and the prefix. The buffer form of WORD_Hex with flags 0 writes four digits
// and returns 4.
TEST(HexTextTest, StringForms) {
  EXPECT_EQ(Int_Hex(0x1A), "0x0000001A");
  EXPECT_EQ(WORD_Hex(0x1A), "0x001A");
  EXPECT_EQ(BYTE_Hex(0x1A), "0x1A");
  EXPECT_EQ(Int_Hex0(0), "0");
  EXPECT_EQ(Int_Hex0(0xABC), "ABC");
  EXPECT_EQ(WORD_Hex0(0x0F0), "F0");
  EXPECT_EQ(ADWORDToHex(0xC0, kHexAssembler), "0C0H");
  char dst[8];
  EXPECT_EQ(WORD_Hex(0xAB, dst, 0), 4);
  EXPECT_EQ(std::string(dst, 4), "00AB");
}

// Leading blanks and an optional "0x" or "x" prefix count in consumed, and at most 8 digits are
// read. max_len counts the prefix, and when it leaves no room past "0", that "0" is read as a
// digit.
TEST(HexTextTest, ParsesHexText) {
  struct Case {
    const char* text;
    int max_len;
    std::uint32_t value;
    int consumed;
  } cases[] = {
      {"  0x1aF;", 0, 0x1AF, 7},
      {"X10", 0, 0x10, 3},
      {"x", 0, 0, 1},                   // prefix only
      {"123456789", 0, 0x12345678, 8},  // at most 8 digits
      {"0x12", 3, 0x1, 3},              // the prefix counts against max_len
      {"0x12", 1, 0, 1},                // too short for the prefix: "0" is a digit
      {"  zz", 0, 0, 2},
      {"ffffffff", 0, 0xFFFFFFFF, 8},
  };
  for (const Case& c : cases) {
    int consumed = -1;
    EXPECT_EQ(HexToDWORD(c.text, &consumed, c.max_len), c.value) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
  // Hex_Int returns the bits as an int, so "ffffffff" is -1. Its overloads take a digit limit, an
  // out count, or a cursor that is moved past the digits.
  EXPECT_EQ(Hex_Int("ffffffff"), -1);
  EXPECT_EQ(Hex_Int("1234", 2), 0x12);
  int consumed = 0;
  EXPECT_EQ(Hex_Int(" 0xA,", &consumed), 10);
  EXPECT_EQ(consumed, 4);
  const char* cursor = "1F 2";
  EXPECT_EQ(Hex_Int(&cursor), 0x1F);
  EXPECT_STREQ(cursor, " 2");
  EXPECT_EQ(HexToDWORD(nullptr, &consumed), 0u);
  EXPECT_EQ(consumed, 0);
}

// Two upper-case digits are written per byte, NUL bytes included, and a null dst only counts them.
// The reverse pairs digits, stops at the first non-hex character and drops an unpaired last digit.
// HexToChar's length counts hex characters, so 4 gives 2 bytes.
TEST(HexTextTest, BytesToHexAndBack) {
  const std::string bytes("\x00\x7F\xAB\xFF", 4);
  char dst[16];
  EXPECT_EQ(CharToHex(bytes.data(), 4, dst), 8);
  EXPECT_EQ(std::string(dst, 8), "007FABFF");
  EXPECT_EQ(CharToHex(bytes.data(), 4, nullptr), 8);  // counts only
  EXPECT_EQ(CCharToHex("AZ", 0, dst), 4);             // 0: up to the terminator
  EXPECT_EQ(std::string(dst, 4), "415A");
  EXPECT_EQ(ACharToHex(bytes.data(), 4), "007FABFF");
  EXPECT_EQ(Str_Hex(bytes), "007FABFF");
  EXPECT_EQ(Str_Hex(""), "");

  EXPECT_EQ(Hex_Str("007fabFF"), bytes);
  EXPECT_EQ(Hex_Str("41G2"), "A");  // stops at the first non-hex character
  EXPECT_EQ(Hex_Str("414"), "A");   // an unpaired last digit is dropped
  EXPECT_EQ(HexToChar("4142", 0, nullptr), 2);
  EXPECT_EQ(HexToChar("414243", 4, dst), 2);
  EXPECT_EQ(HexToChar(nullptr, 4, dst), 0);
}

}  // namespace
}  // namespace tef
