// The run log: one UTF-8 line per step of a run of the update, each with its
// local time, added to the end of a file an administrator names, so that a
// support desk can tell what a run did and where a stopped run stopped.
//
// It hears the run twice: as a view (Updater::SetRecorder) it sees each
// step done, and as the installed message presenter it sees every message
// put to the user, which it hands on to the presenter installed before it.
// A line that cannot be written is lost, never the run: ok() tells.
#ifndef TEF_UPDATE_RUN_LOG_H_
#define TEF_UPDATE_RUN_LOG_H_

#include <chrono>
#include <exception>
#include <string>

#include "messages/presenter.h"
#include "platform/file.h"
#include "update/update_view.h"

namespace tef {

class RunLog final : public UpdateView, public MessagePresenter {
 public:
  // Opens the file at host_path to add lines (OsFile::OpenAppendHost: only
  // through trusted folders, never through a link) and writes the first
  // line: the package (a host path) and whether windows show the run. When
  // it cannot be opened, raises ZError: for a folder on the way that
  // another user owns or may write in, a text naming that folder; for an
  // existing log file that another user owns or may write, a text naming
  // the file; else a system error (number 99) naming the file. Each text
  // tells why the log cannot be opened.
  RunLog(const std::string& host_path, const std::string& package, bool windows);
  // Puts back the presenter it replaced, unless End has.
  ~RunLog() override;

  // Installs this log as the presenter, in front of the one installed now,
  // which the front end must have installed before.
  void HearMessages();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // A line of the front end's own (UTF-8).
  void Note(const std::string& text);
  // The error that stopped the run, in its one-line text; for a stop
  // signal (messages/stop.h), nothing until End, whose stop line names it.
  void Error(const std::exception& error);
  // The last lines, made durable: unless the run leaves the installation
  // updated (done: by this run or by one before it), the step it stopped at
  // and what running again does; then result (UTF-8) and the time the run
  // took. The presenter it replaced is put back first.
  void End(bool done, const std::string& result);

  bool ok() const { return ok_; }

  // UpdateView: the steps done.
  void SignatureChecked(const std::string& verdict) override;
  void PackageChecked(std::uint64_t size) override;
  void ScratchChosen(char letter, std::uint64_t free_bytes, const std::string& folder) override;
  void Unpacked(std::uint64_t packed, std::uint64_t unpacked) override;
  void FolderAccepted(const std::string& folder, const std::string& edition,
                      int selector) override;
  void FilesPlanned(int count) override;
  void FileWritten(int n, const std::string& file, std::uint64_t size) override;
  void RecordPublished(RecordStep step, const std::string& file) override;

  // MessagePresenter: each message logged, then shown by the presenter
  // installed before.
  MessageAnswer Show(const Message& message) override;
  int ShowBuilt(const BuiltMessage& message) override;

 private:
  void Line(const std::string& text);
  void StopHearing();

  platform::OsFile file_;
  bool ok_ = true;
  MessagePresenter* previous_ = nullptr;  // shows what this log hears
  MessagePresenter* installed_before_ = nullptr;  // null: the default
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point unpack_started_;
  std::string step_;         // the step under way, for a stopped run
  bool marked_ = false;      // the record says "update under way"
  const char* stop_signal_ = nullptr;  // the signal that stopped the run
  int files_planned_ = 0;
  int files_written_ = 0;
};

}  // namespace tef

#endif  // TEF_UPDATE_RUN_LOG_H_
