// Case conversion of Windows-1251 texts by the program's own rule (see
// Cp1251Upper/Cp1251Lower): Latin and Russian letters by 0x20, є/Є and ї/Ї
// paired, Ukrainian і and І to Latin I (upper) and i (lower), every other
// character unchanged. The Ukrainian і does not survive a round trip.
#ifndef TEF_BASE_CASE_TEXT_H_
#define TEF_BASE_CASE_TEXT_H_

#include "platform/cp1251.h"

namespace tef {

constexpr char nkSimvToUpper(char c) {
  return static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
}

constexpr char SimvToUpper(char c) { return nkSimvToUpper(c); }

constexpr char nkSimvToLower(char c) {
  return static_cast<char>(Cp1251Lower(static_cast<unsigned char>(c)));
}

// Converts text in place up to its terminator or the first character found
// in delimiters (a zero-terminated set; null or empty: none). Returns the
// number of characters converted.
int CharToUpperLowerDelim(char* text, bool to_upper, const char* delimiters);

// Copies n characters of src (0: up to its terminator) to dst, converting
// each; no terminator. dst may be src. Returns the count.
int CharToUpperLowerLen(bool to_upper, char* dst, const char* src, int n);

// Copies src up to its terminator or first delimiter (as above) to dst,
// converting each character; no terminator. Returns the count.
int CopyToUpperLowerDelim(char* dst, const char* src, bool to_upper, const char* delimiters);

}  // namespace tef

#endif  // TEF_BASE_CASE_TEXT_H_
