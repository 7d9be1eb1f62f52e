/*
 * Polls the active modal window every 5 ms from a timer started at construction. Each poll records
 * its object name, restarts the clock when a different window is up, and fails the test and closes
 * a window held past the deadline. Once every answer is given and rejection is on, later modal
 * windows are rejected and counted.
 */
#include "tests/support/modal_answers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

namespace tef::testing {
namespace {

constexpr int kWatchMs = 5;

}  // namespace

ModalAnswers::ModalAnswers() {
  QObject::connect(&watch_, &QTimer::timeout, [this] { Watch(); });
  watch_.start(kWatchMs);
  script_.Start();
}

ModalAnswers& ModalAnswers::Next(const QString& window, Action action) {
  script_.Then(window, std::move(action));
  return *this;
}

void ModalAnswers::Watch() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) {
    waited_for_ = nullptr;
    return;
  }
  if (!seen_.contains(modal->objectName())) seen_.push_back(modal->objectName());
  if (modal != waited_for_) {
    waited_for_ = modal;
    waiting_.start();
  } else if (waiting_.elapsed() > deadline_ms_) {
    ADD_FAILURE() << "window " << modal->objectName().toStdString() << " was left "
                  << deadline_ms_ << " ms without an answer; the next answer was for "
                  << Pending().toStdString();
    waited_for_ = nullptr;
    modal->close();
    return;
  }
  // While answers remain, the script's own actions deal with the window, so nothing is rejected
  // here.
  if (!reject_unanswered_ || !script_.Finished()) return;
  ++unanswered_;
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}

}  // namespace tef::testing
