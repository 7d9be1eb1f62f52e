// Waiting in a window test for something the event loop brings about (a
// click's delayed effect, a window closing), with a deadline so that a
// missing effect fails the test instead of hanging it.
#ifndef TEF_TESTS_SUPPORT_PROCESS_EVENTS_H_
#define TEF_TESTS_SUPPORT_PROCESS_EVENTS_H_

#include <QApplication>
#include <QDeadlineTimer>

namespace tef::testing {

// Runs the event loop until done() or timeout_ms have passed; done()'s
// last answer.
template <typename Done>
bool ProcessEventsUntil(Done done, int timeout_ms = 1000) {
  const QDeadlineTimer deadline(timeout_ms);
  while (!done() && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_PROCESS_EVENTS_H_
