/*
 * Implements lookups over the fixed code tables by linear scan up to a caller-supplied end key.
 * One scan template drives them all: it checks each row's key against the end key first and only
 * then the caller's match, so rows after the end row are never seen and the end row itself never
 * matches. The lookups by key, by text or by value differ only in the match they pass and in what
 * they return on a miss: null, -1, 0, the end key or the end row's value.
 */
#include "messages/code_tables.h"

namespace tef {

namespace {

// The first row before the end row that matches; null when none does. The
// end row, when the span holds one, goes to *end_row.
template <class Row, class Key, class Matches>
const Row* Scan(std::span<const Row> rows, Key Row::*key, std::int32_t end, Matches matches,
                const Row** end_row = nullptr) {
  // Stops at the end row even when a later row would match; a span without an end row is scanned
  // to its last element.
  for (const Row& row : rows) {
    if (row.*key == end) {
      // Filled only when the end row is reached, so FindK can fall back to that row's value.
      if (end_row) *end_row = &row;
      return nullptr;
    }
    if (matches(row)) return &row;
  }
  return nullptr;
}

template <class Row, class Key>
const Row* ScanKey(std::span<const Row> rows, Key Row::*key, std::int32_t wanted, std::int32_t end,
                   const Row** end_row = nullptr) {
  return Scan(
      rows, key, end, [&](const Row& row) { return row.*key == wanted; }, end_row);
}

template <class Row>
int IndexOf(std::span<const Row> rows, const Row* row) {
  // The pointer difference gives the row's position in the span; a null from the scan maps to -1.
  return row ? static_cast<int>(row - rows.data()) : -1;
}

}  // namespace

const char* S_KodTxt::Find(std::span<const S_KodTxt> rows, std::int32_t code, std::int32_t end) {
  const S_KodTxt* row = ScanKey(rows, &S_KodTxt::code, code, end);
  if (!row) return nullptr;
  // A found row with null text reads as "", so a row without text stays distinct from a missing
  // row, which gives null.
  return row->text ? row->text : "";
}

std::int32_t S_KodTxt::Find(std::span<const S_KodTxt> rows, std::string_view text,
                            std::int32_t end) {
  const S_KodTxt* row = Scan(rows, &S_KodTxt::code, end, [&](const S_KodTxt& r) {
    // A null row text compares as "", so a search for "" finds the first null or empty text.
    return std::string_view(r.text ? r.text : "") == text;
  });
  // A miss returns end; no found row can carry that code, because the scan stops at the end key.
  return row ? row->code : end;
}

std::string S_KodTxt::xText(std::span<const S_KodTxt> rows, std::int32_t code, std::int32_t end) {
  const char* text = Find(rows, code, end);
  return text ? std::string(text) : std::string();
}

int S_KodTxt::FindI(std::span<const S_KodTxt> rows, std::int32_t code, std::int32_t end) {
  return IndexOf(rows, ScanKey(rows, &S_KodTxt::code, code, end));
}

bool IsLine_S_KodTxt(std::int32_t end, std::span<const S_KodTxt> table, std::int32_t code) {
  return S_KodTxt::FindI(table, code, end) >= 0;
}

std::int32_t S_LKodTxt::Find(std::span<const S_LKodTxt> rows, std::int32_t code, std::int32_t end) {
  const S_LKodTxt* row = ScanKey(rows, &S_LKodTxt::code, code, end);
  return row ? row->second : 0;
}

int S_LKodTxt::FindI(std::span<const S_LKodTxt> rows, std::int32_t code, std::int32_t end) {
  return IndexOf(rows, ScanKey(rows, &S_LKodTxt::code, code, end));
}

const S_LangTxt* S_LangTxt::Find(std::span<const S_LangTxt> rows, std::int32_t code,
                                 std::int32_t end) {
  return ScanKey(rows, &S_LangTxt::code, code, end);
}

const char* S_LangTxt::Find(std::span<const S_LangTxt> rows, std::int32_t code, std::int32_t end,
                            TAGELangType lang) {
  const S_LangTxt* row = Find(rows, code, end);
  if (!row) return nullptr;
  // kBoth defers to the interface language in LangIF; any value other than kUkrainian then reads
  // the Russian column.
  if (lang == TAGELangType::kBoth) lang = LangIF;
  const char* text = lang == TAGELangType::kUkrainian ? row->ukrainian : row->russian;
  return text ? text : "";
}

std::int32_t S_KodVi::FindK(std::span<const S_KodVi> rows, std::int32_t key, std::int32_t end) {
  const S_KodVi* end_row = nullptr;
  const S_KodVi* row = ScanKey(rows, &S_KodVi::key, key, end, &end_row);
  if (row) return row->value;
  // Example: rows {1,10}, {2,20}, {0,-1} with end 0: FindK for 2 gives 20, and for 7 it gives -1
  // from the end row.
  return end_row ? end_row->value : 0;
}

std::int32_t S_KodVi::FindV(std::span<const S_KodVi> rows, std::int32_t value, std::int32_t end) {
  const S_KodVi* row =
      Scan(rows, &S_KodVi::key, end, [&](const S_KodVi& r) { return r.value == value; });
  return row ? row->key : end;
}

int S_KodVi::FindKI(std::span<const S_KodVi> rows, std::int32_t key, std::int32_t end) {
  return IndexOf(rows, ScanKey(rows, &S_KodVi::key, key, end));
}

double S_KodVd::FindK(std::span<const S_KodVd> rows, std::int32_t key, std::int32_t end) {
  const S_KodVd* end_row = nullptr;
  const S_KodVd* row = ScanKey(rows, &S_KodVd::key, key, end, &end_row);
  if (row) return row->value;
  return end_row ? end_row->value : 0.0;
}

std::int32_t S_KodVd::FindV(std::span<const S_KodVd> rows, double value, std::int32_t end) {
  // Exact == comparison: a value computed as 0.1 + 0.2 will not find a row holding 0.3.
  const S_KodVd* row =
      Scan(rows, &S_KodVd::key, end, [&](const S_KodVd& r) { return r.value == value; });
  return row ? row->key : end;
}

}  // namespace tef
