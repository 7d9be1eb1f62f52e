// Decimal integer text: parsing with the kit's lenient rule and writing
// into caller buffers, plus the string forms built on them.
//
// Buffer forms write no terminator unless stated and return byte counts; a
// null buffer writes nothing and gives 0.
#ifndef TEF_BASE_INT_TEXT_H_
#define TEF_BASE_INT_TEXT_H_

#include <string>

namespace tef {

// Parses a signed decimal integer: leading blanks, with any number of "+"
// and "-" among them, are skipped (the value is negative when any "-" was
// seen); then at most 9 digits are read. A blank terminator makes a blank
// end the parse instead of being skipped. The parse also ends at the
// terminator, at any other non-digit, and after max_len characters
// (max_len <= 0: no limit). *consumed (when given) receives the number of
// characters consumed; the result is 0 when no digit was read.
int CharToInt(const char* text, int* consumed, char terminator = 0, int max_len = 0);
// The same from *cursor, which is advanced past what was consumed.
int CharToInt(const char** cursor);
int AnsiToInt(const std::string& s);

// CharToInt with the zero terminator.
int Txt_Int(const char* text);
int Txt_Int(const char* text, int max_len);
int Txt_Int(const char** cursor);
int Txt_Int(const char** cursor, int max_len);
int Txt_Int(const char* text, int* consumed, int max_len = 0);

// Decimal digits of value, with a leading "-" when negative and no leading
// zeros. Zero is written as the single character zero_char, or as nothing
// when zero_char is 0. dst must hold 11 bytes.
int IntToChar(int value, char* dst, char zero_char);
// IntToChar followed by terminator; returns the count including it.
int IntToCharE(int value, char* dst, char terminator, char zero_char);
// value right-aligned in exactly width characters: fill characters, then the
// text (zero as "0"). A text wider than width is written as width "*".
// Returns width (0 for width <= 0).
int AlignIntToChar(int value, char* dst, int width, char fill);
// IntToChar with zero written as "0".
int Int_Txt(int value, char* dst);

// String of IntToChar: zero as "0" when zero_as_digit, else as "".
std::string IntToAnsi(int value, bool zero_as_digit = true);
// String of IntToCharE.
std::string IntToAnsi(int value, char terminator, char zero_char);
// String of AlignIntToChar.
std::string IntToAnsi(int value, int width, char fill);

// width 0: plain decimal. Otherwise value in radix (2..36; other radixes
// give decimal), left-padded with fill up to width; a longer text is not
// cut. Outside decimal a negative value is written as its 32-bit pattern.
std::string DIntToStr(int value, int width = 0, char fill = ' ', int radix = 10);

// Decimal value of s by the C library's text-to-long rule (leading white
// space, optional sign, digits up to the first non-digit); values beyond the
// 32-bit range give its nearest bound; empty or no digits: 0.
int DStrToInt(const std::string& s);

}  // namespace tef

#endif  // TEF_BASE_INT_TEXT_H_
