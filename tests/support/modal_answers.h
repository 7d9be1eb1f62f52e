// The window tests' one way to answer windows: answers are set before the
// call that shows the windows, in the order the windows come up, each for
// the next window of an object name or of a kind, as the action a person
// would take on it. A window gets its answer once it is the one a person
// would act on (the active modal window, or a visible top-level window when
// no modal window is active); an answer that leaves the window up lets the
// next one act on the same window. Answering begins at construction.
//
// Actions run from the event loop, so an action may show a modal window of
// its own and have the next answer act on it. A modal window left without
// an answer (10 s unless SetDeadline says otherwise) fails the test and is
// closed, so that a wrong answer ends the test instead of hanging it.
#ifndef TEF_TESTS_SUPPORT_MODAL_ANSWERS_H_
#define TEF_TESTS_SUPPORT_MODAL_ANSWERS_H_

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "tools/walkthrough/screen_script.h"

namespace tef::testing {

class ModalAnswers {
 public:
  using Action = walk::ScreenScript::Action;

  ModalAnswers();

  // The next window of that object name gets action.
  ModalAnswers& Next(const QString& window, Action action);
  // The next window of kind W gets action.
  template <class W>
  ModalAnswers& Next(std::function<void(W* window)> action) {
    script_.Then(
        [](const QWidget& window) { return qobject_cast<const W*>(&window) != nullptr; },
        QString::fromLatin1(W::staticMetaObject.className()),
        [action = std::move(action)](QWidget& window) { action(qobject_cast<W*>(&window)); });
    return *this;
  }

  // From now on a modal window that comes up when every answer has been
  // given is rejected and counted, so that a test fails instead of hanging.
  void RejectUnanswered() { reject_unanswered_ = true; }

  // Every answer has been given.
  bool Finished() const { return script_.Finished(); }
  // The window the next answer waits for; empty when finished.
  QString Pending() const { return script_.Pending(); }
  // Whether a modal window of that object name was seen up.
  bool Saw(const QString& window) const { return seen_.contains(window); }
  // Modal windows rejected for want of an answer.
  int unanswered() const { return unanswered_; }
  // How long a modal window may stay up without its answer before the test
  // fails and the window is closed.
  void SetDeadline(int milliseconds) { deadline_ms_ = milliseconds; }

 private:
  void Watch();

  walk::ScreenScript script_;
  QTimer watch_;
  QStringList seen_;
  // The modal window up at the last watch, and how long it has been up.
  QPointer<QWidget> waited_for_;
  QElapsedTimer waiting_;
  int deadline_ms_ = 10000;
  bool reject_unanswered_ = false;
  int unanswered_ = 0;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_MODAL_ANSWERS_H_
