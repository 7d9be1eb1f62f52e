/*
 * Case conversion of raw character buffers; the in-place form is the copying one with dst equal to
 * src, and every character goes through one converter chosen by to_upper.
 */
#include "base/case_text.h"

#include <cstring>

namespace tef {
namespace {

char Convert(char c, bool to_upper) { return to_upper ? nkSimvToUpper(c) : nkSimvToLower(c); }

}  // namespace

int CharToUpperLowerDelim(char* text, bool to_upper, const char* delimiters) {
  return CopyToUpperLowerDelim(text, text, to_upper, delimiters);
}

int CharToUpperLowerLen(bool to_upper, char* dst, const char* src, int n) {
  if (dst == nullptr || src == nullptr || n < 0) return 0;
  // An n of 0 reads up to the terminator, so no empty copy can be requested.
  const int length = n == 0 ? static_cast<int>(std::strlen(src)) : n;
  for (int i = 0; i < length; ++i) dst[i] = Convert(src[i], to_upper);
  return length;
}

int CopyToUpperLowerDelim(char* dst, const char* src, bool to_upper, const char* delimiters) {
  if (dst == nullptr || src == nullptr) return 0;
  // A null set stops only at the terminator.
  const char* stops = delimiters ? delimiters : "";
  int count = 0;
  // strchr would find the set's own terminator, so the zero byte is tested first.
  for (; src[count] != 0 && std::strchr(stops, src[count]) == nullptr; ++count) {
    dst[count] = Convert(src[count], to_upper);
  }
  return count;
}

}  // namespace tef
