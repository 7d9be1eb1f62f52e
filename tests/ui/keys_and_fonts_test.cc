// The keys of the kit's controls: Enter presses a focused button in any
// window; a built message window lets no key but Escape through, so Enter
// can never answer its question. And the built window's text font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "ui/tz_bs_msg.h"
#include "ui/tz_ml_button.h"

namespace tef::ui {
namespace {

void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

TEST(KeysTest, EnterPressesTheFocusedButtonOfAPlainWindow) {
  for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QWidget window;
    auto* button = new TZMLButton(&window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    button->setFocus();
    PressKey(button, key);
    const QDeadlineTimer deadline(1000);
    while (clicks == 0 && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(clicks, 1) << key;
  }
}

TEST(KeysTest, ABuiltQuestionIgnoresEveryKeyButEscape) {
  // Once the question is up: Enter, Space and Tab at its focused button,
  // then Escape, which alone closes it.
  QTimer::singleShot(0, [] {
    QWidget* window = nullptr;
    const QDeadlineTimer deadline(2000);
    while ((window = QApplication::activeModalWidget()) == nullptr && !deadline.hasExpired()) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_NE(window, nullptr);
    QWidget* focused = window->focusWidget() != nullptr ? window->focusWidget() : window;
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab}) {
      PressKey(focused, key);
      QApplication::processEvents();
      EXPECT_EQ(QApplication::activeModalWidget(), window) << key;
    }
    PressKey(focused, Qt::Key_Escape);
  });
  TZBsMsg message(TAGELangType::kRussian);
  EXPECT_FALSE(message.IsDeleteFile("C:\\kept.txt", /*delete_file=*/false));
}

TEST(BuiltMessageFontTest, TheTextHasACellOfEightPixelsAndTheButtonsKeepTheirFont) {
  int cell = 0;
  QFont label_font;
  QFont button_font;
  QTimer::singleShot(0, [&] {
    QWidget* window = nullptr;
    const QDeadlineTimer deadline(2000);
    while ((window = QApplication::activeModalWidget()) == nullptr && !deadline.hasExpired()) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_NE(window, nullptr);
    auto* label = window->findChild<QLabel*>("LbTxt");
    ASSERT_NE(label, nullptr);
    cell = QFontMetrics(label->font()).height();
    label_font = label->font();
    button_font = window->findChild<QPushButton*>()->font();
    PressKey(window, Qt::Key_Escape);
  });
  TZBsMsg message(TAGELangType::kRussian);
  message.IsDeleteFile("C:\\kept.txt", /*delete_file=*/false);
  EXPECT_LE(cell, TZBsMsg::kFontHeight);
  EXPECT_GE(cell, TZBsMsg::kFontHeight - 2);
  EXPECT_NE(button_font, label_font);
}

}  // namespace
}  // namespace tef::ui
