// Shared helpers of the record buffer and overlay tests.
#ifndef TEF_TESTS_RECFILE_RECBUF_TEST_UTIL_H_
#define TEF_TESTS_RECFILE_RECBUF_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/errors.h"
#include "recfile/byte_view.h"

namespace tef::testing {

// Success when f raises the position error TZExcept(kPosErrorCode, operation),
// operation written with its parentheses, e.g. "(GNextRec)".
template <typename F>
::testing::AssertionResult RaisesPosError(F&& f, const std::string& operation) {
  try {
    f();
  } catch (const TZExcept& error) {
    if (error.Code() == kPosErrorCode && error.Text() == operation) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "raised TZExcept " << std::hex << error.Code() << " \""
                                         << error.Text() << "\", expected " << operation;
  }
  return ::testing::AssertionFailure() << "raised nothing, expected " << operation;
}

// Bytes written as a list of values, e.g. Bytes({0x00, 0xFF}).
inline std::vector<char> Bytes(std::initializer_list<int> values) {
  std::vector<char> out;
  for (int value : values) out.push_back(static_cast<char>(value));
  return out;
}

}  // namespace tef::testing

#endif  // TEF_TESTS_RECFILE_RECBUF_TEST_UTIL_H_
