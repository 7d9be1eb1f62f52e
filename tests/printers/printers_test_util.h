// What the printer tests share: the listing variants as a table, and a
// listing as comparable rows.
#ifndef TEF_TESTS_PRINTERS_PRINTERS_TEST_UTIL_H_
#define TEF_TESTS_PRINTERS_PRINTERS_TEST_UTIL_H_

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "printers/taprints.h"

namespace tef::testing {

using Row = std::tuple<std::string, std::string, std::uint32_t>;  // name, text, flags

inline std::vector<Row> Rows(const PrnList& list) {
  std::vector<Row> rows;
  for (const auto& entry : list) rows.emplace_back(entry->name, entry->text, entry->flags);
  return rows;
}

struct Variant {
  const char* name;
  int (TAPrints::*list)(PrnList&);
};

inline constexpr Variant kVariants[] = {
    {"GetListPrn9x", &TAPrints::GetListPrn9x},
    {"GetListPrnNT", &TAPrints::GetListPrnNT},
    {"GetListPrnAll", &TAPrints::GetListPrnAll},
};

}  // namespace tef::testing

#endif  // TEF_TESTS_PRINTERS_PRINTERS_TEST_UTIL_H_
