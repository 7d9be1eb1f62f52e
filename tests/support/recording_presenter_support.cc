/*
 * Queues scripted answers and hands them out first in, first out, recording each message before
 * answering; an empty queue gives a default MessageAnswer or kBuiltNo. The destructor puts back
 * the presenter that installation returned.
 */
#include "tests/support/recording_presenter.h"

namespace tef::testing {

RecordingPresenter::RecordingPresenter() : previous_(SetMessagePresenter(this)) {}

RecordingPresenter::~RecordingPresenter() { SetMessagePresenter(previous_); }

void RecordingPresenter::SetNextAnswer(MessageAnswer answer) { answers_.push_back(answer); }

void RecordingPresenter::SetNextBuiltResult(int result) { built_results_.push_back(result); }

MessageAnswer RecordingPresenter::Show(const Message& message) {
  shown_.push_back(message);
  if (answers_.empty()) return {};
  const MessageAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

int RecordingPresenter::ShowBuilt(const BuiltMessage& message) {
  built_.push_back(message);
  if (built_results_.empty()) return kBuiltNo;
  const int result = built_results_.front();
  built_results_.pop_front();
  return result;
}

}  // namespace tef::testing
