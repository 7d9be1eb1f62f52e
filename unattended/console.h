// What a run without windows shows on standard error: the messages the
// windows would show, as their texts compose them (UTF-8, a line per "#"
// break), and the progress of long steps.
#ifndef TEF_UNATTENDED_CONSOLE_H_
#define TEF_UNATTENDED_CONSOLE_H_

#include <cstdint>
#include <exception>
#include <ostream>
#include <string>

#include "messages/presenter.h"
#include "update/update_view.h"

namespace tef {

class Console final : public UpdateView, public MessagePresenter {
 public:
  enum class Verbosity {
    kErrors,    // --quiet: error messages only
    kMessages,  // every message, no progress (standard error is no terminal)
    kProgress,  // every message, and the progress on one line
  };
  Console(std::ostream& out, Verbosity verbosity) : out_(out), verbosity_(verbosity) {}
  ~Console() override;

  // A line of the front end's own (UTF-8): an error is shown at any
  // verbosity, anything else not under --quiet.
  void Say(const std::string& text, bool error);
  // An error object, with the text the windows' error report shows
  // (ErrorReportText) less a system error's code (WithoutSystemCode);
  // nothing for a silent one.
  void ShowError(const std::exception& error);
  // The text of the last line or message said (UTF-8, its lines joined by
  // line breaks), whatever the verbosity let through; empty before any.
  const std::string& last_said() const { return last_said_; }

  // Progress: the unpacking percent, then the files written of the total.
  void SetPbMaximum(std::uint64_t maximum) override;
  void SetPbPosition(std::uint64_t position) override;
  void FilesPlanned(int count) override;
  void FileWritten(int n, const std::string& file, std::uint64_t size) override;

  // Nobody can answer: every question is answered no.
  MessageAnswer Show(const Message& message) override;
  int ShowBuilt(const BuiltMessage& message) override;

 private:
  void Progress(const std::string& text);
  void EndProgress();

  std::ostream& out_;
  Verbosity verbosity_;
  bool progress_shown_ = false;
  std::string last_progress_;
  std::string last_said_;
  std::uint64_t maximum_ = 0;
  int files_planned_ = 0;
  int files_written_ = 0;
};

}  // namespace tef

#endif  // TEF_UNATTENDED_CONSOLE_H_
