// Drives modal windows from inside their exec(): while a modal window is
// active, the next scripted action runs on it, one action per turn of the
// event loop. An action that leaves the window open (a refused name) lets
// the next one act on the same window.
//
// A modal window that is still active when the script has run out is closed
// (rejected) and counted, so that a test fails instead of hanging.
#ifndef TEF_TESTS_UI_MODAL_SCRIPT_H_
#define TEF_TESTS_UI_MODAL_SCRIPT_H_

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace tef::testing {

class ModalScript {
 public:
  using Action = std::function<void(QWidget* modal)>;

  ModalScript() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(5);
  }

  void Then(Action action) { actions_.push_back(std::move(action)); }

  // Modal windows found with no action left for them.
  int unscripted() const { return unscripted_; }

 private:
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (actions_.empty()) {
      ++unscripted_;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
      return;
    }
    Action action = std::move(actions_.front());
    actions_.pop_front();
    action(modal);
  }

  QTimer timer_;
  std::deque<Action> actions_;
  int unscripted_ = 0;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_UI_MODAL_SCRIPT_H_
