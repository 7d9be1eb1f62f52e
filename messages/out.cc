/*
 * Turns numbered messages into composed texts through creat_msg and hands them to the current
 * presenter as Message records. Warning and question numbers are first shifted into their
 * catalogue ranges. Questions count as yes only for kModalYes, and MRestNo packs the answer and
 * the ask box into bits. SetError and OutSystemError throw ZError rather than showing anything.
 * QueryDeleteFile uses the presenter's built-window path instead of the catalogue.
 */
#include "messages/out.h"

#include <cstdint>
#include <cstdio>

#include "messages/creat_msg.h"
#include "messages/presenter.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/file.h"

namespace tef {

namespace {

// The catalogue ranges of warnings and questions.
constexpr std::uint32_t kWarningOffset = 1000;
constexpr std::uint32_t kQuestionOffset = 2000;

// number + offset with 32-bit wrap-around, so that no number overflows.
int Offset(int number, std::uint32_t offset) {
  // A warning number 5 becomes 1005. Adding as uint32_t means numbers near INT_MAX wrap instead of
  // overflowing a signed int.
  return static_cast<int>(static_cast<std::uint32_t>(number) + offset);
}

MessageAnswer Present(MessageKind kind, std::string text, bool alarm = false,
                      const std::string* errors_report = nullptr,
                      const std::string* warnings_report = nullptr) {
  Message message;
  message.kind = kind;
  message.alarm = alarm;
  message.text = std::move(text);
  // The view button and report names are set only when both reports are given; a single one is
  // ignored.
  if (errors_report && warnings_report) {
    message.view = true;
    message.errors_report = *errors_report;
    message.warnings_report = *warnings_report;
  }
  return CurrentMessagePresenter().Show(message);
}

// Window type 3 of the built window: a question with Yes and No.
constexpr int kBuiltQuestionWindow = 3;

// Question 1 of the library's question table, the same in both languages.
constexpr const char* kQueryReplaceFile = "Файл $ уже существует. #Перекрывать ?"_w;

}  // namespace

void OutErr(const std::string& values, int number) {
  // The silent number returns before any text is composed or shown.
  if (number == kSilentMessage) return;
  Present(MessageKind::kError, creat_msg(values, number));
}

void OutErr(const ZError& error) { OutErr(error.Message(), error.HelpContext()); }

void OutErrLog(const std::string& values, int number, const std::string& errors_report,
               const std::string& warnings_report) {
  if (number == kSilentMessage) return;
  Present(MessageKind::kError, creat_msg(values, number), false, &errors_report, &warnings_report);
}

void OutWar(const std::string& values, int number) {
  Present(MessageKind::kWarning, creat_msg(values, Offset(number, kWarningOffset)));
}

void OutWarLog(const std::string& values, int number, const std::string& errors_report,
               const std::string& warnings_report) {
  Present(MessageKind::kWarning, creat_msg(values, Offset(number, kWarningOffset)), false,
          &errors_report, &warnings_report);
}

bool OutSel(const std::string& values, int number) {
  return Present(MessageKind::kQuestion, creat_msg(values, Offset(number, kQuestionOffset)))
             .modal_result == kModalYes;
}

bool OutSelRepeat(const std::string& values, int number) {
  return Present(MessageKind::kQuestion, creat_msg(values, Offset(number, kQuestionOffset)), true)
             .modal_result == kModalYes;
}

bool OutSelLog(const std::string& values, int number, const std::string& errors_report,
               const std::string& warnings_report) {
  return Present(MessageKind::kQuestion, creat_msg(values, Offset(number, kQuestionOffset)), false,
                 &errors_report, &warnings_report)
             .modal_result == kModalYes;
}

int MRestNo(const std::string& text) {
  const MessageAnswer answer = Present(MessageKind::kQuestionWithAsk, text);
  // Yes with the box ticked gives 3; no with the box clear gives 0.
  return (answer.modal_result == kModalYes ? 1 : 0) | (answer.ask_ticked ? 2 : 0);
}

void SetError(const std::string& text, int number) { throw ZError(text, number); }

void OutSystemError(const std::string& text) {
  const int code = platform::LastError();
  char win[32];
  // The code is padded to eight upper-case hex digits, so code 5 appends "[Win=00000005]".
  std::snprintf(win, sizeof(win), "%s%0*X]", kSystemCodeOpen, kSystemCodeDigits,
                static_cast<unsigned>(code));
  const std::string described = platform::SystemErrorText(code) + win;
  // An empty text leaves the system description alone; otherwise it is wrapped as text "#("
  // description ")".
  throw ZError(text.empty() ? described : text + "#(" + described + ")", kSystemErrorMessage);
}

void OutUnDefError(const std::string& text) {
  const int code = platform::LastError();
  // Code 0 skips the system lookup, and an empty system text leaves the given text unwrapped.
  const std::string system_text = code != 0 ? platform::SystemErrorText(code) : std::string();
  OutErr(system_text.empty() ? text : text + "#(" + system_text + ")", kSystemErrorMessage);
}

bool QueryDeleteFile(const std::string& name, bool delete_file, ELang lang) {
  std::string text = kQueryReplaceFile;
  // The name goes in whole: a "$" inside it is part of the name.
  text.replace(text.find('$'), 1, name);
  // The language follows the control language, with elg_End resolved to IFaceLang by TextLang.
  const BuiltMessage message{kBuiltQuestionWindow, TextLang(lang), std::move(text)};
  // Every result other than kBuiltYes counts as a refusal, kBuiltView included.
  if (CurrentMessagePresenter().ShowBuilt(message) != kBuiltYes) return false;
  // A file that cannot be deleted stays, with the reason in the last error;
  // the caller's create-new open then fails and reports it.
  if (delete_file) platform::DeleteFile(name);
  return true;
}

}  // namespace tef
