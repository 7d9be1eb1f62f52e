/*
 * Parses and writes signed decimal text. CharToInt is the single parser: it skips a lead-in of
 * blanks and signs, then reads digits. Every Txt_Int, AnsiToInt and cursor form only chooses its
 * terminator, its limit and whether the cursor advances. IntToChar is the single writer;
 * IntToCharE, AlignIntToChar and the IntToAnsi strings add a terminator, padding or a string
 * around it, while DIntToStr and DStrToInt handle other radixes and saturation on their own.
 */
#include "base/int_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tef {

int CharToInt(const char* text, int* consumed, char terminator, int max_len) {
  int pos = 0;
  int value = 0;
  bool negative = false;
  if (text != nullptr) {
    // With a positive max_len, the lead-in and the digits share one budget of characters.
    auto room = [&] { return max_len <= 0 || pos < max_len; };
    for (; room(); ++pos) {
      const char c = text[pos];
      if (c == terminator) break;  // also a blank terminator: ends before any skipping
      // Each "-" sets the flag rather than toggling it, so " -+12a" gives -12 with 5 consumed.
      if (c == '-') {
        negative = true;
      } else if (c != ' ' && c != '+') {
        break;
      }
    }
    // At most 9 digits, so the value stays below 10^9 and cannot overflow.
    for (int digits = 0; room() && digits < 9; ++digits, ++pos) {
      const char c = text[pos];
      // A tenth digit is left unread: "1234567890" gives 123456789 with 9 consumed.
      if (c == terminator || c < '0' || c > '9') break;
      value = value * 10 + (c - '0');
    }
  }
  if (consumed != nullptr) *consumed = pos;
  return negative ? -value : value;
}

int CharToInt(const char** cursor) {
  if (cursor == nullptr) return 0;
  int consumed = 0;
  const int value = CharToInt(*cursor, &consumed);
  if (*cursor != nullptr) *cursor += consumed;
  return value;
}

int AnsiToInt(const std::string& s) { return CharToInt(s.c_str(), nullptr); }

int Txt_Int(const char* text) { return CharToInt(text, nullptr); }

int Txt_Int(const char* text, int max_len) { return CharToInt(text, nullptr, 0, max_len); }

int Txt_Int(const char** cursor) { return CharToInt(cursor); }

int Txt_Int(const char** cursor, int max_len) {
  if (cursor == nullptr) return 0;
  int consumed = 0;
  const int value = CharToInt(*cursor, &consumed, 0, max_len);
  if (*cursor != nullptr) *cursor += consumed;
  return value;
}

int Txt_Int(const char* text, int* consumed, int max_len) {
  return CharToInt(text, consumed, 0, max_len);
}

int IntToChar(int value, char* dst, char zero_char) {
  if (dst == nullptr) return 0;
  if (value == 0) {
    if (zero_char == 0) return 0;
    dst[0] = zero_char;
    return 1;
  }
  // The magnitude as unsigned, so that INT_MIN has one too.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : value;
  char digits[10];
  int count = 0;
  // Digits come out least significant first and are copied back in reverse; 10 places hold the
  // largest magnitude, 2147483648.
  for (; magnitude != 0; magnitude /= 10) digits[count++] = static_cast<char>('0' + magnitude % 10);
  int length = 0;
  if (value < 0) dst[length++] = '-';
  while (count > 0) dst[length++] = digits[--count];
  return length;
}

int IntToCharE(int value, char* dst, char terminator, char zero_char) {
  if (dst == nullptr) return 0;
  const int length = IntToChar(value, dst, zero_char);
  // The terminator lands at dst[length], so dst needs 12 bytes, as the string form reserves.
  dst[length] = terminator;
  return length + 1;
}

int AlignIntToChar(int value, char* dst, int width, char fill) {
  if (dst == nullptr || width <= 0) return 0;
  char text[11];
  const int length = Int_Txt(value, text);
  // The fill goes before a minus sign: -42 in width 5 with fill '0' gives "00-42", and 12345 in
  // width 3 gives "***".
  if (length > width) {
    std::memset(dst, '*', width);
  } else {
    std::memset(dst, static_cast<unsigned char>(fill), width - length);
    std::memcpy(dst + width - length, text, length);
  }
  return width;
}

int Int_Txt(int value, char* dst) { return IntToChar(value, dst, '0'); }

std::string IntToAnsi(int value, bool zero_as_digit) {
  char text[11];
  return std::string(text, IntToChar(value, text, zero_as_digit ? '0' : 0));
}

std::string IntToAnsi(int value, char terminator, char zero_char) {
  char text[12];
  return std::string(text, IntToCharE(value, text, terminator, zero_char));
}

std::string IntToAnsi(int value, int width, char fill) {
  std::string text(std::max(width, 0), '\0');
  AlignIntToChar(value, text.data(), width, fill);
  return text;
}

std::string DIntToStr(int value, int width, char fill, int radix) {
  std::string text;
  // Width 0 takes precedence over the radix: any radix with width 0 gives plain decimal.
  if (width == 0 || radix < 2 || radix > 36 || radix == 10) {
    text = IntToAnsi(value);
  } else {
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The cast reinterprets negatives, so -1 in radix 16 is "FFFFFFFF".
    std::uint32_t rest = static_cast<std::uint32_t>(value);
    do {
      text.insert(text.begin(), kDigits[rest % radix]);
      rest /= radix;
    } while (rest != 0);
  }
  if (width > static_cast<int>(text.size())) text.insert(0, width - text.size(), fill);
  return text;
}

int DStrToInt(const std::string& s) {
  const long long value = std::strtoll(s.c_str(), nullptr, 10);
  // strtoll saturates at the 64-bit range, and the clamp narrows that to int: "99999999999" gives
  // INT_MAX.
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace tef
