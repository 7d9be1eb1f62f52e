// Pressing a key as a person does: the press and the release, sent to the
// window's focused control (the window itself when none has the focus), so
// that the window's key preview sees it first.
#ifndef TEF_TESTS_SUPPORT_PRESS_KEY_H_
#define TEF_TESTS_SUPPORT_PRESS_KEY_H_

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tef::testing {

inline void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(target, &release);
}

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_PRESS_KEY_H_
