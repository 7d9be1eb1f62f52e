// The run stopped at a safe point because a stop signal came
// (platform/stop_signals.h): an error object like the others, so that every
// step on the way out cleans up as it does for a failing file, and the
// front end tells a stop from a failure by its type.
#ifndef TEF_MESSAGES_STOP_H_
#define TEF_MESSAGES_STOP_H_

#include "messages/errors.h"

namespace tef {

class StopError : public ZError {
 public:
  // Number 0; the text (Windows-1251) names the signal.
  explicit StopError(int signal_number);
  int signal_number() const { return signal_number_; }

 private:
  int signal_number_;
};

// Raises StopError when a stop signal has come; nothing otherwise. Called
// at the safe points of long work.
void StopIfSignalled();

}  // namespace tef

#endif  // TEF_MESSAGES_STOP_H_
