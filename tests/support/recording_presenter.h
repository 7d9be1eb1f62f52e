// A message presenter for tests: records every message shown and answers
// from a script, so that no library test needs a display.
//
// Installs itself for its lifetime and reinstalls the previous presenter when
// it goes. Unscripted messages are answered "no" (modal result 0, box not
// ticked; built windows kBuiltNo).
#ifndef TEF_TESTS_SUPPORT_RECORDING_PRESENTER_H_
#define TEF_TESTS_SUPPORT_RECORDING_PRESENTER_H_

#include <deque>
#include <vector>

#include "messages/presenter.h"

namespace tef::testing {

class RecordingPresenter : public MessagePresenter {
 public:
  RecordingPresenter();
  ~RecordingPresenter() override;
  RecordingPresenter(const RecordingPresenter&) = delete;
  RecordingPresenter& operator=(const RecordingPresenter&) = delete;

  // Answers for the next messages of the message window, in order.
  void SetNextAnswer(MessageAnswer answer);
  void SetNextAnswerYes() { SetNextAnswer({kModalYes, false}); }
  // Results for the next built windows, in order.
  void SetNextBuiltResult(int result);

  const std::vector<Message>& shown() const { return shown_; }
  const std::vector<BuiltMessage>& built() const { return built_; }

  MessageAnswer Show(const Message& message) override;
  int ShowBuilt(const BuiltMessage& message) override;

 private:
  MessagePresenter* previous_;
  std::deque<MessageAnswer> answers_;
  std::deque<int> built_results_;
  std::vector<Message> shown_;
  std::vector<BuiltMessage> built_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_RECORDING_PRESENTER_H_
