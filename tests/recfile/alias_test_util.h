// Shared helpers of the alias tests: alias file bytes built record by record,
// and the check that a call raises one TZExcept code.
#ifndef TEF_TESTS_RECFILE_ALIAS_TEST_UTIL_H_
#define TEF_TESTS_RECFILE_ALIAS_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "messages/errors.h"
#include "recfile/alias_file.h"
#include "recfile/byte_view.h"

namespace tef::testing {

// One record: type word, body length, body.
inline std::string AliasRecord(const std::string& body, std::uint16_t type = 0x0001) {
  std::string record(kAliasRecHeaderLen, '\0');
  StoreLe16(record.data(), type);
  StoreLe16(record.data() + kTwLenOffset, static_cast<std::uint16_t>(body.size()));
  return record + body;
}

// The end record as the product writes it.
inline std::string AliasEnd() {
  std::string end(kAliasRecHeaderLen, '\0');
  StoreLe16(end.data(), kTwEofWord);
  StoreLe16(end.data() + kTwLenOffset, kTwEndLen);
  return end;
}

// The body name, separator, path.
inline std::string AliasBody(const std::string& name, const std::string& path) {
  return name + kAliasDelim + path;
}

// A whole file: header, one record per body, end record.
inline std::string AliasFileBytes(const std::vector<std::string>& bodies) {
  std::string file = "ALS1";
  for (const std::string& body : bodies) file += AliasRecord(body);
  return file + AliasEnd();
}

}  // namespace tef::testing

#endif  // TEF_TESTS_RECFILE_ALIAS_TEST_UTIL_H_
