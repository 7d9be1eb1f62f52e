// The tests' one check that a call raises an error object: its kind, its
// number (ZError's Number(), TZExcept's Code()) and, when asked, its text.
//
//   EXPECT_RAISES(file.WSeek(1000), ZError, kWSeekBeyond);
//   EXPECT_RAISES_TEXT(table.Load(), TZExcept, kAliasDamagedCode, "als") << c.what;
//
// A test that checks more of the error than its number and text takes it
// back through Raises' last argument.
#ifndef TEF_TESTS_SUPPORT_RAISES_H_
#define TEF_TESTS_SUPPORT_RAISES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "messages/errors.h"

namespace tef::testing {

inline std::int64_t NumberOf(const ZError& error) { return error.Number(); }
inline std::int64_t NumberOf(const TZExcept& error) { return error.Code(); }

// Stands for the number when only the kind of the error is checked.
inline constexpr std::optional<std::int64_t> kAnyNumber;

// Success when f raises an E of number (any, when none) and, unless text is
// none, of that text. The E raised is stored in *raised when it is given,
// whatever its number and text.
template <class E, class F>
::testing::AssertionResult Raises(F&& f, std::optional<std::int64_t> number,
                                  const std::optional<std::string>& text = std::nullopt,
                                  std::optional<E>* raised = nullptr) {
  try {
    std::forward<F>(f)();
  } catch (const E& error) {
    if (raised != nullptr) raised->emplace(error);
    if ((!number || NumberOf(error) == *number) && (!text || error.Text() == *text)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "raised number " << NumberOf(error) << " (0x" << std::hex << NumberOf(error)
           << std::dec << ") text \"" << error.Text() << "\", expected number "
           << (number ? std::to_string(*number) : "any")
           << (text ? " text \"" + *text + "\"" : std::string());
  }
  return ::testing::AssertionFailure() << "raised nothing";
}

}  // namespace tef::testing

#define EXPECT_RAISES(statement, Error, number) \
  EXPECT_TRUE(::tef::testing::Raises<Error>([&] { statement; }, (number))) << #statement

#define EXPECT_RAISES_TEXT(statement, Error, number, text) \
  EXPECT_TRUE(::tef::testing::Raises<Error>([&] { statement; }, (number), (text))) << #statement

#endif  // TEF_TESTS_SUPPORT_RAISES_H_
