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

// The reasons a person meets most read in the program's language whatever
// the locale; the others are the C library's.
TEST(ErrorTest, CommonReasonsAreRussianAndTheRestTheSystems) {
  const struct {
    int code;
    const char* text;  // UTF-8
  } cases[] = {
      {ENOENT, "Нет такого файла или папки"},
      {EACCES, "Нет прав доступа"},
      {EPERM, "Операция не разрешена"},
      {ENOSPC, "На диске не осталось места"},
      {EROFS, "Файловая система доступна только для чтения"},
      {ENOTDIR, "Часть пути не является папкой"},
      {EISDIR, "Это папка, а не файл"},
      {ELOOP, "На пути символическая ссылка, по которой нельзя идти, или слишком много ссылок"},
      {EXDEV, "Файлы на разных файловых системах"},
      {EBUSY, "Устройство или файл заняты"},
      {ETXTBSY, "Файл занят: это выполняющаяся программа"},
      {EDQUOT, "Превышена дисковая квота"},
      {EIO, "Ошибка ввода-вывода"},
      {E2BIG, "Argument list too long"},
      {123456, "Unknown error 123456"},
  };
  for (const auto& c : cases) {
    errno = EPERM;
    std::string expected;
    Utf8ToCp1251(c.text, &expected);
    EXPECT_EQ(SystemErrorText(c.code), expected) << c.text;
    EXPECT_EQ(errno, EPERM);
  }
}

// The program runs in a Russian locale: the system's text must come out
// in Windows-1251, not UTF-8.
TEST(ErrorTest, TranslatedTextIsConvertedToTheCodePage) {
  const char* old = std::getenv("LANGUAGE");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("LANGUAGE", "ru", 1);
  const std::string text = SystemErrorText(E2BIG);
  if (saved) {
    setenv("LANGUAGE", saved->c_str(), 1);
  } else {
    unsetenv("LANGUAGE");
  }
  if (text == "Argument list too long") GTEST_SKIP() << "no Russian C library messages";
  EXPECT_EQ(text, "Слишком длинный список аргументов"_w);
}

}  // namespace
}  // namespace tef::platform
