#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/cp1251.h"

namespace tef::platform {
namespace {

using namespace tef::literals;

TEST(ErrorTest, LastErrorIsErrno) {
  SetLastError(EACCES);
  EXPECT_EQ(errno, EACCES);
  errno = ENOSPC;
  EXPECT_EQ(LastError(), ENOSPC);
}

TEST(ErrorTest, TextHasNoLineBreakAndKeepsTheLastError) {
  errno = EPERM;
  const std::string text = SystemErrorText(ENOENT);
  EXPECT_EQ(text, "No such file or directory");
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(SystemErrorText(123456), "Unknown error 123456");
}

// The program runs in a Russian locale: the text must come out in
// Windows-1251, not UTF-8.
TEST(ErrorTest, TranslatedTextIsConvertedToTheCodePage) {
  const char* old = std::getenv("LANGUAGE");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("LANGUAGE", "ru", 1);
  const std::string text = SystemErrorText(ENOENT);
  if (saved) {
    setenv("LANGUAGE", saved->c_str(), 1);
  } else {
    unsetenv("LANGUAGE");
  }
  if (text == "No such file or directory") GTEST_SKIP() << "no Russian C library messages";
  EXPECT_EQ(text, "Нет такого файла или каталога"_w);
}

}  // namespace
}  // namespace tef::platform
