// Hexadecimal text: digits "0123456789ABCDEF" on output, either case on
// input.
//
// Buffer forms write no terminator and return byte counts; a null source
// gives 0. A length of 0 means "up to the terminating zero byte".
#ifndef TEF_BASE_HEX_TEXT_H_
#define TEF_BASE_HEX_TEXT_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tef {

// DWORDToHex flags. The first of kHexAssembler, kHexPrefix0x, kHexPrefixX
// that is set decides the prefix or suffix.
inline constexpr int kHexNoLeadingZeros = 0x08;  // at least one digit remains
inline constexpr int kHexPrefix0x = 0x10;        // "0x" in front
inline constexpr int kHexPrefixX = 0x20;         // "x" in front
// No leading zeros, "0" in front when the first digit is a letter, "H" after.
inline constexpr int kHexAssembler = 0x40;

// The two upper-case digits of b.
std::array<char, 2> nkByteToHex(std::uint8_t b);

struct HexByte {
  std::uint8_t value;
  int digits;  // 0..2 hex digits taken from the text
};
// Value of up to two hex digits at text.
HexByte nkHexToByte(const char* text);

// Hex text of the low `bytes` bytes (1..4; more counts as 4, fewer as 1) of
// value, most significant first, shaped by flags. dst must hold 11 bytes.
int DWORDToHex(std::uint32_t value, char* dst, int flags = 0, int bytes = 4);
std::string ADWORDToHex(std::uint32_t value, int flags = 0);
// DWORDToHex of 2 bytes.
int WORD_Hex(std::uint16_t value, char* dst, int flags);

// "0x" and all 8, 4 or 2 digits.
std::string Int_Hex(std::uint32_t value);
std::string WORD_Hex(std::uint16_t value);
std::string BYTE_Hex(std::uint8_t value);
// The digits without leading zeros (zero as "0"), no prefix.
std::string Int_Hex0(std::uint32_t value);
std::string WORD_Hex0(std::uint16_t value);

// Skips leading blanks and a prefix "0x", "0X", "x" or "X", then reads at
// most 8 hex digits. max_len (<= 0: no limit) bounds the characters
// consumed, blanks and prefix included; *consumed (when given) receives
// their number. 0 when no digit was read.
std::uint32_t HexToDWORD(const char* text, int* consumed = nullptr, int max_len = 0);
// HexToDWORD as a signed 32-bit value; the cursor form advances *cursor.
int Hex_Int(const char* text, int max_len = 0);
int Hex_Int(const char** cursor, int max_len = 0);
int Hex_Int(const char* text, int* consumed, int max_len = 0);

// Writes each of n bytes of src as two digits; returns 2n. A null dst only
// counts. dst must hold 2n bytes.
int CharToHex(const char* src, int n, char* dst);
int CCharToHex(const char* src, int n, char* dst);
std::string ACharToHex(const char* src, int n);
std::string Str_Hex(std::string_view bytes);

// Turns pairs of hex digits from the first n characters of src into bytes,
// stopping at the first character that is not a hex digit (an unpaired last
// digit is dropped). Returns the bytes written; a null dst only counts.
int HexToChar(const char* src, int n, char* dst);
std::string Hex_Str(std::string_view hex);

}  // namespace tef

#endif  // TEF_BASE_HEX_TEXT_H_
