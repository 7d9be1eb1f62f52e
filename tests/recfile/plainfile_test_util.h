// Shared helpers of the plain-file tests.
#ifndef TEF_TESTS_RECFILE_PLAINFILE_TEST_UTIL_H_
#define TEF_TESTS_RECFILE_PLAINFILE_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "messages/errors.h"
#include "platform/path.h"
#include "tests/support/temp_dir.h"

namespace tef::testing {

// The program path text ("X:\folder\name") of a file in a temporary
// folder; relative is ASCII with "/" separators. An empty relative gives the
// folder with its closing "\".
inline std::string ProgramName(const TempDir& dir, const std::string& relative) {
  std::string name;
  if (!platform::ToProgramPath(dir.host(), &name)) ADD_FAILURE() << "no drive holds " << dir.host();
  if (name.empty() || name.back() != '\\') name += '\\';
  name += relative;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

}  // namespace tef::testing

#endif  // TEF_TESTS_RECFILE_PLAINFILE_TEST_UTIL_H_
