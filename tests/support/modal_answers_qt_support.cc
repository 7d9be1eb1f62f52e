#include <QApplication>
#include <QDialog>

#include "tests/support/modal_answers.h"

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
  if (modal == nullptr || !modal->isVisible()) return;
  if (!seen_.contains(modal->objectName())) seen_.push_back(modal->objectName());
  if (!reject_unanswered_ || !script_.Finished()) return;
  ++unanswered_;
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}

}  // namespace tef::testing
