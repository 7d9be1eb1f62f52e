/*
 * Converts unsigned values and byte buffers to upper-case hexadecimal text, and reads hex text of
 * either case back. DWORDToHex is the one number writer: it renders a fixed count of digits into a
 * local array, then trims, prefixes or suffixes them by flags. The WORD, BYTE and Int forms only
 * choose its byte count and flags. HexToDWORD backs every Hex_Int form, and CharToHex and
 * HexToChar handle whole buffers at two digits per byte.
 */
#include "base/hex_text.h"

#include <algorithm>
#include <cstring>

namespace tef {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Value of one hex digit, -1 for any other character.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A negative n counts as an empty source; 0 falls back to strlen, so src must then be terminated.
int SourceLength(const char* src, int n) {
  if (n < 0) return 0;
  return n == 0 ? static_cast<int>(std::strlen(src)) : n;
}

}  // namespace

std::array<char, 2> nkByteToHex(std::uint8_t b) {
  // High nibble first: 0x3C gives '3' then 'C'.
  return {kHexDigits[b >> 4], kHexDigits[b & 0xF]};
}

HexByte nkHexToByte(const char* text) {
  HexByte result{0, 0};
  if (text == nullptr) return result;
  // Stops at the first non-digit, so a terminator after one digit is never passed: "5z" gives 5
  // with 1 digit, "7fz" gives 0x7F with 2.
  for (int value; result.digits < 2 && (value = DigitValue(text[result.digits])) >= 0;
       ++result.digits) {
    result.value = static_cast<std::uint8_t>(result.value << 4 | value);
  }
  return result;
}

int DWORDToHex(std::uint32_t value, char* dst, int flags, int bytes) {
  if (dst == nullptr) return 0;
  // Two digits per byte, so 1..4 bytes give 2..8 digits; bits of value above them never reach a
  // digit.
  const int digit_count = std::clamp(bytes, 1, 4) * 2;
  char digits[8];
  for (int i = 0; i < digit_count; ++i) {
    digits[i] = kHexDigits[(value >> (4 * (digit_count - 1 - i))) & 0xF];
  }
  int first = 0;
  if (flags & (kHexNoLeadingZeros | kHexAssembler)) {
    while (first < digit_count - 1 && digits[first] == '0') ++first;
  }
  int length = 0;
  if (flags & kHexAssembler) {
    // Assembler form: 0xAB over 4 bytes trims "000000AB" to "AB", which starts with a letter, so
    // the result is "0ABH" and 4 is returned.
    if (digits[first] >= 'A') dst[length++] = '0';
  } else if (flags & kHexPrefix0x) {
    dst[length++] = '0';
    dst[length++] = 'x';
  } else if (flags & kHexPrefixX) {
    dst[length++] = 'x';
  }
  std::memcpy(dst + length, digits + first, digit_count - first);
  length += digit_count - first;
  if (flags & kHexAssembler) dst[length++] = 'H';
  return length;
}

std::string ADWORDToHex(std::uint32_t value, int flags) {
  char text[11];
  return std::string(text, DWORDToHex(value, text, flags, 4));
}

int WORD_Hex(std::uint16_t value, char* dst, int flags) { return DWORDToHex(value, dst, flags, 2); }

std::string Int_Hex(std::uint32_t value) { return ADWORDToHex(value, kHexPrefix0x); }

std::string WORD_Hex(std::uint16_t value) {
  char text[11];
  return std::string(text, WORD_Hex(value, text, kHexPrefix0x));
}

std::string BYTE_Hex(std::uint8_t value) {
  char text[11];
  return std::string(text, DWORDToHex(value, text, kHexPrefix0x, 1));
}

std::string Int_Hex0(std::uint32_t value) { return ADWORDToHex(value, kHexNoLeadingZeros); }

std::string WORD_Hex0(std::uint16_t value) {
  char text[11];
  return std::string(text, WORD_Hex(value, text, kHexNoLeadingZeros));
}

std::uint32_t HexToDWORD(const char* text, int* consumed, int max_len) {
  int pos = 0;
  std::uint32_t value = 0;
  if (text != nullptr) {
    // A positive max_len caps pos; room(2) lets a two-character prefix be taken only when both of
    // its characters fit.
    auto room = [&](int count) { return max_len <= 0 || pos + count <= max_len; };
    while (room(1) && text[pos] == ' ') ++pos;
    if (room(2) && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
      pos += 2;
    } else if (room(1) && (text[pos] == 'x' || text[pos] == 'X')) {
      pos += 1;
    }
    // Eight digits fill 32 bits exactly, so the shift loses no digit read; "  0x1A2" gives 0x1A2
    // with 7 consumed.
    for (int digits = 0, d; digits < 8 && room(1) && (d = DigitValue(text[pos])) >= 0;
         ++digits, ++pos) {
      value = value << 4 | static_cast<std::uint32_t>(d);
    }
  }
  if (consumed != nullptr) *consumed = pos;
  return value;
}

int Hex_Int(const char* text, int max_len) {
  // Values of 0x80000000 and above come out negative after the cast.
  return static_cast<int>(HexToDWORD(text, nullptr, max_len));
}

int Hex_Int(const char** cursor, int max_len) {
  if (cursor == nullptr) return 0;
  int consumed = 0;
  const int value = Hex_Int(*cursor, &consumed, max_len);
  if (*cursor != nullptr) *cursor += consumed;
  return value;
}

int Hex_Int(const char* text, int* consumed, int max_len) {
  return static_cast<int>(HexToDWORD(text, consumed, max_len));
}

int CharToHex(const char* src, int n, char* dst) {
  if (src == nullptr) return 0;
  const int length = SourceLength(src, n);
  if (dst != nullptr) {
    for (int i = 0; i < length; ++i) {
      const auto digits = nkByteToHex(static_cast<std::uint8_t>(src[i]));
      dst[2 * i] = digits[0];
      dst[2 * i + 1] = digits[1];
    }
  }
  return 2 * length;
}

int CCharToHex(const char* src, int n, char* dst) { return CharToHex(src, n, dst); }

std::string ACharToHex(const char* src, int n) {
  // The first pass with a null destination only measures, so the string is allocated once at 2n
  // characters; a null src gives an empty string.
  std::string text(CharToHex(src, n, nullptr), '\0');
  CharToHex(src, n, text.data());
  return text;
}

std::string Str_Hex(std::string_view bytes) {
  // An empty view would mean "to the terminator" as a buffer length.
  return bytes.empty() ? std::string() : ACharToHex(bytes.data(), static_cast<int>(bytes.size()));
}

int HexToChar(const char* src, int n, char* dst) {
  if (src == nullptr) return 0;
  const int length = SourceLength(src, n);
  int count = 0;
  // Example: "4A5" gives the one byte 0x4A, and "4AZ1" stops at the Z and also gives one.
  for (int pos = 0; pos + 1 < length; pos += 2) {
    const int high = DigitValue(src[pos]);
    const int low = DigitValue(src[pos + 1]);
    if (high < 0 || low < 0) break;
    if (dst != nullptr) dst[count] = static_cast<char>(high << 4 | low);
    ++count;
  }
  return count;
}

std::string Hex_Str(std::string_view hex) {
  if (hex.empty()) return std::string();
  // Half the text length is the most bytes the pairs can yield; the resize drops the tail left
  // unwritten when a non-digit stopped the scan.
  std::string bytes(hex.size() / 2, '\0');
  bytes.resize(HexToChar(hex.data(), static_cast<int>(hex.size()), bytes.data()));
  return bytes;
}

}  // namespace tef
