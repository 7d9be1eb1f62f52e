// What an error object reads as on one line of a terminal or a log.
#include "messages/error_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "messages/creat_msg.h"
#include "messages/errors.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

// ErrorLineText flattens an error to one line. For a code-99 error, the '#' becomes a blank and
// the reason loses its trailing "[Win=...]", while the name keeps any code it holds. Catalogue
// messages are composed with their breaks made blanks, a silent error gives nothing, and any other
// exception gives what().
TEST(ErrorLineTextTest, OneLineWithoutTheWindowsMarkup) {
  const struct {
    const char* why;
    std::exception_ptr error;
    std::string line;
  } cases[] = {
      {"a system error gives its own text, without the code",
       std::make_exception_ptr(ZError("C:\\a.exe#(Нет файла[Win=00000002])"_w, 99)),
       "C:\\a.exe (Нет файла)"_w},
      {"a system error without a name",
       std::make_exception_ptr(ZError("Нет файла[Win=0000001C]"_w, 99)), "Нет файла"_w},
      {"a name holding a code keeps it",
       std::make_exception_ptr(ZError("C:\\a[Win=00000002]#(Нет файла[Win=00000002])"_w, 99)),
       "C:\\a[Win=00000002] (Нет файла)"_w},
      {"a catalogue message is composed, its breaks made blanks",
       std::make_exception_ptr(ZError("", 605)),
       "Неверна контрольная сумма файла Upg_291.   Возможны ошибки при чтении."_w},
      {"a silent error says nothing", std::make_exception_ptr(ZError("x", kSilentMessage)), ""},
      {"any other exception gives what()", std::make_exception_ptr(std::runtime_error("boom")),
       "boom"},
  };
  // Each error is rethrown and caught as std::exception, so the function receives a base reference
  // the same way a real handler would.
  for (const auto& c : cases) {
    try {
      std::rethrow_exception(c.error);
    } catch (const std::exception& error) {
      EXPECT_EQ(ErrorLineText(error), c.line) << c.why;
    }
  }
}

// ErrorReportText keeps the '#' markup. A code-99 error is its own text, a code-1 error is just
// the file name, a catalogue number is composed through creat_msg with its values, and a silent
// error is empty.
TEST(ErrorReportTextTest, TheFileLayersErrorsShowTheirOwnText) {
  const struct {
    const char* why;
    std::exception_ptr error;
    std::string report;
  } cases[] = {
      {"a system error is its name and reason, not the missing-text form",
       std::make_exception_ptr(ZError("C:\\a.exe#(Нет файла)"_w, 99)), "C:\\a.exe#(Нет файла)"_w},
      {"a missing file is its name", std::make_exception_ptr(ZError("C:\\pack.exe", 1)),
       "C:\\pack.exe"},
      {"a catalogue message is composed with its values",
       std::make_exception_ptr(ZError("123", 610)), creat_msg("123", 610)},
      {"a silent error shows nothing", std::make_exception_ptr(ZError("x", kSilentMessage)), ""},
  };
  for (const auto& c : cases) {
    try {
      std::rethrow_exception(c.error);
    } catch (const std::exception& error) {
      EXPECT_EQ(ErrorReportText(error), c.report) << c.why;
    }
  }
}

}  // namespace
}  // namespace tef
