// The progress of a long step on one line of standard error, rewritten in
// place as the step goes on. Only a terminal shows it: a file or a pipe
// would keep every state of the line, joined by carriage returns.
#ifndef TEF_TOOLS_TEFPACK_PROGRESS_LINE_H_
#define TEF_TOOLS_TEFPACK_PROGRESS_LINE_H_

#include <string>

namespace tef::tefpack {

class ProgressLine {
 public:
  ProgressLine();
  // Ends the line, when anything was shown, so that what follows starts a
  // line of its own.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(const std::string& text);

 private:
  bool terminal_;
  bool shown_ = false;
};

}  // namespace tef::tefpack

#endif  // TEF_TOOLS_TEFPACK_PROGRESS_LINE_H_
