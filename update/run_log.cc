/*
 * Writes the run log: each line is a local time stamp, two spaces and the text, appended to one
 * file opened in the constructor. Every UpdateView callback logs the step just done and sets step_
 * to the step that comes next, so End can say where a stopped run was; marked_ follows the
 * configuration record's "update under way" mark from kMarked to kUpdated. As presenter, Show and
 * ShowBuilt log each message and then hand it to previous_, which HearMessages sets and
 * StopHearing clears; End calls StopHearing before its last lines, and the destructor does so when
 * End never ran.
 */
#include "update/run_log.h"

#include <cstdio>
#include <ctime>

#include "messages/creat_msg.h"
#include "messages/error_text.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "update/config_record.h"

namespace tef {
namespace {

// "2026-12-13 10:15:02", local time.
std::string TimeStamp() {
  // localtime_r fills a local copy, so no shared static result is used; the fixed format is 19
  // characters and fits the 32-byte buffer.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
  char text[32];
  // One decimal place: an elapsed 83.46 seconds prints as 83.5 followed by the unit.
  std::snprintf(text, sizeof text, "%.1f с",
                std::chrono::duration<double>(elapsed).count());
  return text;
}

// Message texts and paths from the rest of the program are Windows-1251, while every log line is
// UTF-8.
std::string Utf8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

// Both question kinds get the same word, matching Show, which logs an answer after either; the
// return after the switch covers a value outside the enumerators.
const char* KindText(MessageKind kind) {
  switch (kind) {
    case MessageKind::kError:
      return "сообщение об ошибке";
    case MessageKind::kWarning:
      return "сообщение";
    case MessageKind::kQuestion:
    case MessageKind::kQuestionWithAsk:
      return "вопрос";
  }
  return "сообщение";
}

// The file at host_path open to add lines, or the error RunLog raises.
platform::OsFile OpenLog(const std::string& host_path) {
  // OpenAppendHost fills untrusted only when it refuses because of a place's owner or write
  // permissions; an empty host_path there means the failure had another cause.
  platform::UntrustedPlace untrusted;
  platform::OsFile file = platform::OsFile::OpenAppendHost(host_path, &untrusted);
  if (file.valid()) return file;
  if (!untrusted.host_path.empty()) {
    std::string place;
    Utf8ToCp1251(untrusted.host_path, &place);
    SetError(untrusted.is_file
                 ? "файл журнала "_w + place +
                       " принадлежит другому пользователю или открыт для записи другим"_w
                 : "папка "_w + place +
                       " принадлежит другому пользователю или открыта для записи другим"_w,
             kNoLookupMessage);
  }
  // Any failure without such a place gets the system error, with the log file's path converted to
  // Windows-1251 like every message text.
  std::string shown;
  Utf8ToCp1251(host_path, &shown);
  OutSystemError(shown);
}

}  // namespace

// started_ is taken before the first line, so the total time End reports covers the whole run;
// step_ starts at the package check, the first step a stop can interrupt.
RunLog::RunLog(const std::string& host_path, const std::string& package, bool windows)
    : file_(OpenLog(host_path)),
      started_(std::chrono::steady_clock::now()),
      step_("проверка пакета") {
  Line("запуск: пакет " + package + (windows ? ", с окнами" : ", без окон"));
}

RunLog::~RunLog() { StopHearing(); }

// previous_ doubles as the "installed" flag, so End followed by the destructor restores the
// presenter once; a null installed_before_ is put back as it was, meaning the default.
void RunLog::StopHearing() {
  if (previous_ == nullptr) return;
  SetMessagePresenter(installed_before_);
  previous_ = nullptr;
}

// previous_ is read before this log is installed, so Show forwards to the presenter that was
// current and never to itself.
void RunLog::HearMessages() {
  previous_ = &CurrentMessagePresenter();
  installed_before_ = SetMessagePresenter(this);
}

void RunLog::Line(const std::string& text) {
  // Once a write fails, ok_ stays false and no later line is attempted, so the file never holds
  // lines after a gap.
  if (!ok_) return;
  const std::string line = TimeStamp() + "  " + text + "\n";
  ok_ = file_.Write(line.data(), line.size());
}

void RunLog::Note(const std::string& text) { Line(text); }

void RunLog::Error(const std::exception& error) {
  Line("ошибка: " + Utf8(ErrorLineText(error)));
}

// The presenter is put back first, so a message shown after End is not written to a file about to
// be closed.
void RunLog::End(bool done, const std::string& result) {
  StopHearing();
  if (!done) {
    Line("остановлено на шаге: " + step_);
    // marked_ is true only between kMarked and kUpdated, so a run stopped while writing files says
    // a new run will finish the update.
    Line(marked_ ? "запись конфигурации отмечена «идёт обновление»: повторный запуск "
                   "обновления завершит его"
                 : "папка установки не изменена: повторный запуск выполнит обновление "
                   "заново");
  }
  Line("итог: " + result + "; всего " + Seconds(std::chrono::steady_clock::now() - started_));
  // Flush and Close are reached only while every earlier write succeeded; && stops at the first
  // failure.
  ok_ = ok_ && file_.Flush() && file_.Close();
}

void RunLog::SignatureChecked(const std::string& verdict) {
  Line("подпись пакета: " + Utf8(verdict));
}

void RunLog::PackageChecked(std::uint64_t size) {
  Line("пакет проверен: " + std::to_string(size) + " байт, контрольная сумма верна");
  step_ = "выбор диска для распаковки";
}

void RunLog::ScratchChosen(char letter, std::uint64_t free_bytes, const std::string& folder) {
  Line(std::string("выбран диск ") + letter + ": (свободно " + std::to_string(free_bytes) +
       " байт), временная папка " + Utf8(folder));
  step_ = "распаковка";
  // The unpacking time in Unpacked is measured from here, when the scratch drive has been chosen.
  unpack_started_ = std::chrono::steady_clock::now();
}

void RunLog::Unpacked(std::uint64_t packed, std::uint64_t unpacked) {
  Line("распаковано: " + std::to_string(packed) + " байт сжатых данных, архив " +
       std::to_string(unpacked) + " байт, за " +
       Seconds(std::chrono::steady_clock::now() - unpack_started_));
  step_ = "выбор папки установки";
}

void RunLog::FolderAccepted(const std::string& folder, const std::string& edition,
                            int selector) {
  Line("папка установки проверена: " + Utf8(folder) + ", редакция " + Utf8(edition) +
       ", набор файлов " + std::to_string(FileSetOf(selector)) + " (селектор " +
       std::to_string(selector) + ")");
  step_ = "проверка имён и путей файлов обновления";
}

void RunLog::FilesPlanned(int count) {
  // Kept so each FileWritten can report how far the writing got out of the planned count.
  files_planned_ = count;
  Line("будет записано файлов: " + std::to_string(count));
  step_ = "отметка записи конфигурации";
}

// files_written_ counts calls, while n is the file set number passed in; after the third of 10
// files step_ reads as 3 of 10, last file named.
void RunLog::FileWritten(int n, const std::string& file, std::uint64_t size) {
  ++files_written_;
  Line("записан файл: набор " + std::to_string(n) + ", " + Utf8(file) + ", " +
       std::to_string(size) + " байт");
  step_ = "запись файлов (записано " + std::to_string(files_written_) + " из " +
          std::to_string(files_planned_) + ", последний " + Utf8(file) + ")";
}

// kMarked sets marked_ and resets the progress to 0 of the planned count; kUpdated clears it,
// ending the window End reports as "update under way".
void RunLog::RecordPublished(RecordStep step, const std::string& file) {
  switch (step) {
    case RecordStep::kMarked:
      marked_ = true;
      Line("запись конфигурации отмечена «идёт обновление»: " + Utf8(file));
      step_ = "запись файлов (записано 0 из " + std::to_string(files_planned_) + ")";
      break;
    case RecordStep::kReferenceCopy:
      Line("эталонная копия записи конфигурации записана: " + Utf8(file));
      step_ = "запись эталонных копий записи конфигурации";
      break;
    case RecordStep::kUpdated:
      marked_ = false;
      Line("запись конфигурации обновлена до редакции 5-2.9.2: " + Utf8(file));
      step_ = "завершение";
      break;
  }
}

// The message is logged before it is shown, so it is in the log even if showing it ends the run;
// for questions only kModalYes is logged as yes, any other result as no.
MessageAnswer RunLog::Show(const Message& message) {
  Line(std::string(KindText(message.kind)) + ": " + Utf8(OneLineText(message.text)));
  const MessageAnswer answer = previous_->Show(message);
  if (message.kind == MessageKind::kQuestion || message.kind == MessageKind::kQuestionWithAsk) {
    Line(answer.modal_result == kModalYes ? "ответ: да" : "ответ: нет");
  }
  return answer;
}

// A built message gets no answer line; the previous presenter's result is returned unchanged.
int RunLog::ShowBuilt(const BuiltMessage& message) {
  Line("сообщение: " + Utf8(OneLineText(message.text)));
  return previous_->ShowBuilt(message);
}

}  // namespace tef
