// The code tables that carry fixed texts and values: arrays of rows ended by
// a row whose key is the caller's end key.
//
// Every scan tests the end key before the code, so a search for the end key
// itself finds nothing. A scan also stops at the end of the span, so a table
// that lacks its end row is never read past.
#ifndef TEF_MESSAGES_CODE_TABLES_H_
#define TEF_MESSAGES_CODE_TABLES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "messages/lang.h"

namespace tef {

// A code and its text (Windows-1251; null reads as "").
struct S_KodTxt {
  std::int32_t code;
  const char* text;

  // The text of the row with code, or null.
  static const char* Find(std::span<const S_KodTxt> rows, std::int32_t code, std::int32_t end);
  // The code of the first row whose text equals text, or end.
  static std::int32_t Find(std::span<const S_KodTxt> rows, std::string_view text, std::int32_t end);
  // The text of the row with code; "" when there is none.
  static std::string xText(std::span<const S_KodTxt> rows, std::int32_t code, std::int32_t end);
  // The index of the row with code, or -1.
  static int FindI(std::span<const S_KodTxt> rows, std::int32_t code, std::int32_t end);
};

// Whether a row with code exists.
bool IsLine_S_KodTxt(std::int32_t end, std::span<const S_KodTxt> table, std::int32_t code);

// A code and two further values.
struct S_LKodTxt {
  std::int32_t code;
  std::int32_t first;
  std::int32_t second;

  // The second value of the row with code, or 0.
  static std::int32_t Find(std::span<const S_LKodTxt> rows, std::int32_t code, std::int32_t end);
  static int FindI(std::span<const S_LKodTxt> rows, std::int32_t code, std::int32_t end);
};

// A code with its Ukrainian (first) and Russian (second) text.
struct S_LangTxt {
  std::int32_t code;
  const char* ukrainian;
  const char* russian;

  // The row with code, or null.
  static const S_LangTxt* Find(std::span<const S_LangTxt> rows, std::int32_t code,
                               std::int32_t end);
  // The text of the row with code for lang: kUkrainian the first, kRussian
  // the second, kBoth the one of LangIF. Null when there is no such row.
  static const char* Find(std::span<const S_LangTxt> rows, std::int32_t code, std::int32_t end,
                          TAGELangType lang);
};

// A key and an integer value.
struct S_KodVi {
  std::int32_t key;
  std::int32_t value;

  // The value for key; the end row's value when the key is absent (0 when
  // the span holds no end row).
  static std::int32_t FindK(std::span<const S_KodVi> rows, std::int32_t key, std::int32_t end);
  // The key of the first row with value, or end.
  static std::int32_t FindV(std::span<const S_KodVi> rows, std::int32_t value, std::int32_t end);
  // The index of the row with key, or -1.
  static int FindKI(std::span<const S_KodVi> rows, std::int32_t key, std::int32_t end);
};

// A key and a double value.
struct S_KodVd {
  std::int32_t key;
  double value;

  // The value for key; the end row's value when the key is absent (0 when
  // the span holds no end row).
  static double FindK(std::span<const S_KodVd> rows, std::int32_t key, std::int32_t end);
  // The key of the first row whose value equals value exactly, or end.
  static std::int32_t FindV(std::span<const S_KodVd> rows, double value, std::int32_t end);
};

}  // namespace tef

#endif  // TEF_MESSAGES_CODE_TABLES_H_
