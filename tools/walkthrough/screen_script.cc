#include "tools/walkthrough/screen_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QPixmap>

namespace tef::walk {
namespace {

constexpr int kPollMs = 10;

// The window a person would act on now, if match accepts it.
QWidget* Target(const ScreenScript::Match& match) {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    return modal->isVisible() && match(*modal) ? modal : nullptr;
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && match(*window)) return window;
  }
  return nullptr;
}

}  // namespace

ScreenScript::ScreenScript() {
  timer_.setInterval(kPollMs);
  connect(&timer_, &QTimer::timeout, this, &ScreenScript::Poll);
}

ScreenScript& ScreenScript::Then(const QString& window, Action action) {
  return Then([window](const QWidget& w) { return w.objectName() == window; }, window,
              std::move(action));
}

ScreenScript& ScreenScript::Then(Match match, const QString& described, Action action) {
  steps_.push_back({std::move(match), described, std::move(action)});
  return *this;
}

void ScreenScript::Start() { timer_.start(); }

QString ScreenScript::Pending() const {
  return steps_.empty() ? QString() : steps_.front().described;
}

void ScreenScript::Poll() {
  if (steps_.empty() || acting_) return;
  QWidget* window = Target(steps_.front().match);
  // A window acts only when it was the target at the previous poll too: a
  // modal loop that has just been told to end may still poll once before
  // its caller goes on.
  const bool settled = window != nullptr && window == last_target_;
  last_target_ = window;
  if (!settled) return;
  last_target_ = nullptr;
  acting_ = true;
  QTimer::singleShot(
      0, this,
      [this, action = std::move(steps_.front().action), target = QPointer<QWidget>(window)] {
        acting_ = false;
        if (target) action(*target);
      });
  steps_.pop_front();
}

QWidget* Find(QWidget& window, const QString& name) {
  if (window.objectName() == name) return &window;
  return window.findChild<QWidget*>(name);
}

void Click(QWidget& window, const QString& button) {
  if (auto* target = qobject_cast<QAbstractButton*>(Find(window, button))) {
    QMetaObject::invokeMethod(target, &QAbstractButton::click, Qt::QueuedConnection);
  }
}

void DoubleClickItem(QWidget& window, const QString& list, const QString& item) {
  auto* target = qobject_cast<QListWidget*>(Find(window, list));
  if (target == nullptr) return;
  for (int i = 0; i < target->count(); ++i) {
    QListWidgetItem* entry = target->item(i);
    if (entry->text().trimmed() == item) {
      QMetaObject::invokeMethod(
          target, [target, entry] { emit target->itemDoubleClicked(entry); }, Qt::QueuedConnection);
      return;
    }
  }
}

bool Screenshot(QWidget& window, const QString& file) {
  // Controls that size themselves when painted settle in a first rendering.
  window.grab();
  return window.grab().save(file, "PNG");
}

}  // namespace tef::walk
