/*
 * Presents a run without windows on a single stream, serving both as the update's progress view
 * and as the message presenter. Say is the one sink for lines: it records every line as last_said_
 * and then filters by verbosity. Progress rewrites a single line in place, and any line that is
 * said, or the destructor, first ends that progress line so nothing overwrites it. Message texts
 * are Windows-1251 with "#" line breaks and are converted to UTF-8 lines before printing.
 */
#include "unattended/console.h"

#include "messages/error_text.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

// A composed text as its window shows it: "#" breaks the lines, and the
// blanks around each line go.
std::string ShownText(const std::string& cp1251) {
  std::string shown;
  std::size_t start = 0;
  // Each "#" starts a new line: "a#b" gives "a\nb" and "#" alone gives "\n". The last piece runs
  // to the end, because substr with npos takes the rest of the text.
  while (true) {
    const std::size_t end = cp1251.find('#', start);
    if (!shown.empty()) shown += '\n';
    shown += OneLineText(cp1251.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return Cp1251ToUtf8(shown);
}

}  // namespace

// Ends an open progress line, so whatever the terminal prints next starts on a fresh line.
Console::~Console() { EndProgress(); }

void Console::Say(const std::string& text, bool error) {
  // Recorded before the verbosity check, so last_said holds even a line that --quiet suppressed.
  last_said_ = text;
  if (!error && verbosity_ == Verbosity::kErrors) return;
  EndProgress();
  out_ << text << '\n' << std::flush;
}

void Console::ShowError(const std::exception& error) {
  const std::string text = WithoutSystemCode(ErrorReportText(error));
  if (!text.empty()) Say(ShownText(text), true);
}

void Console::Progress(const std::string& text) {
  // Repeated calls with the same text print once; for example, many positions rounding to the same
  // percent produce one update.
  if (verbosity_ != Verbosity::kProgress || text == last_progress_) return;
  last_progress_ = text;
  progress_shown_ = true;
  // The escape sequence "\x1b[K" erases to the end of the line, removing the tail of a longer
  // previous text after the carriage return.
  out_ << '\r' << text << "\x1b[K" << std::flush;
}

void Console::EndProgress() {
  if (!progress_shown_) return;
  progress_shown_ = false;
  last_progress_.clear();
  out_ << '\n' << std::flush;
}

void Console::SetPbMaximum(std::uint64_t maximum) { maximum_ = maximum; }

void Console::SetPbPosition(std::uint64_t position) {
  // With no maximum set, the progress shows 100%; otherwise, for example, position 512 of 2048
  // shows 25%.
  const std::uint64_t percent = maximum_ == 0 ? 100 : position * 100 / maximum_;
  Progress("Распаковка: " + std::to_string(percent) + "%");
}

void Console::FilesPlanned(int count) {
  files_planned_ = count;
  files_written_ = 0;
}

void Console::FileWritten(int n, const std::string& file, std::uint64_t size) {
  ++files_written_;
  Progress("Запись файлов: " + std::to_string(files_written_) + " из " +
           std::to_string(files_planned_));
}

MessageAnswer Console::Show(const Message& message) {
  Say(ShownText(message.text), message.kind == MessageKind::kError);
  return {};
}

int Console::ShowBuilt(const BuiltMessage& message) {
  // Types 2 and 6 are the error windows, without and with the view button.
  Say(ShownText(message.text), message.window_type % 4 == 2);
  return kBuiltNo;
}

}  // namespace tef
