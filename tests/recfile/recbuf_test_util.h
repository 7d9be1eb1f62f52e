// Shared helpers of the record buffer and overlay tests.
#ifndef TEF_TESTS_RECFILE_RECBUF_TEST_UTIL_H_
#define TEF_TESTS_RECFILE_RECBUF_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/errors.h"
#include "recfile/byte_view.h"

namespace tef::testing {

// Bytes written as a list of values, e.g. Bytes({0x00, 0xFF}).
inline std::vector<char> Bytes(std::initializer_list<int> values) {
  std::vector<char> out;
  for (int value : values) out.push_back(static_cast<char>(value));
  return out;
}

}  // namespace tef::testing

#endif  // TEF_TESTS_RECFILE_RECBUF_TEST_UTIL_H_
