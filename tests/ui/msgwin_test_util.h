// The message window tests' handles on the windows: controls by name, clicks
// and keys, and the real window presenter.
#ifndef TEF_TESTS_UI_MSGWIN_TEST_UTIL_H_
#define TEF_TESTS_UI_MSGWIN_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <string>

#include "messages/presenter.h"
#include "tests/support/press_key.h"
#include "ui/qt_text.h"
#include "ui/window_presenter.h"

namespace tef::ui::testing {

// The child of window named name, failing the test when there is none.
template <class C = QWidget>
C* Child(QWidget* window, const char* name) {
  C* child = window->findChild<C*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << "no control " << name;
  return child;
}

inline void Click(QWidget* window, const char* button) {
  if (auto* control = Child<QAbstractButton>(window, button)) control->click();
}

using ::tef::testing::PressKey;

// Installs the real window presenter for the test's lifetime.
class WindowPresenterTest : public ::testing::Test {
 protected:
  WindowPresenterTest() : previous_(&CurrentMessagePresenter()) { InstallWindowPresenter(); }
  ~WindowPresenterTest() override { SetMessagePresenter(previous_); }

 private:
  MessagePresenter* previous_;
};

}  // namespace tef::ui::testing

#endif  // TEF_TESTS_UI_MSGWIN_TEST_UTIL_H_
