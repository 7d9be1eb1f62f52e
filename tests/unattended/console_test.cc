// What the console shows at each verbosity.
#include "unattended/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "messages/errors.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

using namespace tef::literals;

// Puts one fixed sequence through a Console at the given verbosity. The inner block destroys the
// console before the stream is read, so whatever it writes on the way out is in the result.
std::string Shown(Console::Verbosity verbosity) {
  std::ostringstream out;
  {
    Console console(out, verbosity);
    console.SetPbMaximum(200);
    // 100 of 200 is the 50% that the progress line shows.
    console.SetPbPosition(100);
    console.SetPbPosition(101);  // the same percent is not shown again
    Message ready;
    ready.kind = MessageKind::kWarning;
    ready.text = "Готово # вторая строка "_w;
    console.Show(ready);
    console.FilesPlanned(2);
    console.FileWritten(1, "C:\\a", 1);
    // The expected lines count 1 and then 2 of 2, though these calls pass 1 and 3.
    console.FileWritten(3, "C:\\b", 1);
    console.ShowError(ZError("Файл C:\\b не записан#(нет места)"_w, 0));
  }
  return out.str();
}

TEST(ConsoleTest, ShowsMessagesAsTheWindowsComposeThemAndProgressOnlyOnATerminal) {
  // Only kProgress writes progress lines; each one is redrawn in place with \r and cleared to the
  // end of the line with ESC [K.
  EXPECT_EQ(Shown(Console::Verbosity::kProgress),
            "\rРаспаковка: 50%\x1b[K\n"
            "Готово\nвторая строка\n"
            "\rЗапись файлов: 1 из 2\x1b[K\rЗапись файлов: 2 из 2\x1b[K\n"
            "Файл C:\\b не записан\n(нет места)\n");
  EXPECT_EQ(Shown(Console::Verbosity::kMessages),
            "Готово\nвторая строка\nФайл C:\\b не записан\n(нет места)\n");
  EXPECT_EQ(Shown(Console::Verbosity::kErrors), "Файл C:\\b не записан\n(нет места)\n");
}

TEST(ConsoleTest, ASystemErrorShowsTheSystemsReasonWithoutItsCode) {
  std::ostringstream out;
  {
    Console console(out, Console::Verbosity::kErrors);
    console.ShowError(ZError("C:\\b#(Нет места на устройстве[Win=0000001C])"_w, 99));
  }
  // The bracketed [Win=...] part is dropped from the reason, and the lines split at '#'.
  EXPECT_EQ(out.str(), "C:\\b\n(Нет места на устройстве)\n");
}

}  // namespace
}  // namespace tef
