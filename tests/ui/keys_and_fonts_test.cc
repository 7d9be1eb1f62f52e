// The keys of the kit's controls: Enter presses a focused button in any
// window; a built message window lets no key but Escape through, so Enter
// can never answer its question. And the built window's text font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "tests/support/modal_answers.h"
#include "tests/support/press_key.h"
#include "tests/support/process_events.h"
#include "ui/tz_bs_msg.h"
#include "ui/tz_ml_button.h"

namespace tef::ui {
namespace {

using ::tef::testing::ModalAnswers;
using ::tef::testing::PressKey;

// A fresh window and button for each of Return, Enter and Space; the count must be exactly 1, so a
// key that clicked on both press and release would fail.
TEST(KeysTest, EnterPressesTheFocusedButtonOfAPlainWindow) {
  for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QWidget window;
    auto* button = new TZMLButton(&window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    button->setFocus();
    PressKey(&window, key);
    ::tef::testing::ProcessEventsUntil([&clicks] { return clicks != 0; });
    EXPECT_EQ(clicks, 1) << key;
  }
}

// ModalAnswers runs the lambda when the next QDialog is shown, while IsDeleteFile waits in it;
// processEvents after each key lets any close the key caused take effect before isVisible is
// checked.
TEST(KeysTest, ABuiltQuestionIgnoresEveryKeyButEscape) {
  ModalAnswers answers;
  answers.Next<QDialog>([](QDialog* window) {
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab}) {
      PressKey(window, key);
      QApplication::processEvents();
      EXPECT_TRUE(window->isVisible()) << key;
    }
    // Escape is the only way out, and IsDeleteFile then returns false.
    PressKey(window, Qt::Key_Escape);
  });
  TZBsMsg message(TAGELangType::kRussian);
  EXPECT_FALSE(message.IsDeleteFile("C:\\kept.txt", /*delete_file=*/false));
  // Fails if no dialog was shown, or if its answer never ran.
  EXPECT_TRUE(answers.Finished());
}

// The label is found by its object name "LbTxt"; its line height must lie between kFontHeight - 2
// and kFontHeight.
TEST(BuiltMessageFontTest, TheTextHasACellOfEightPixelsAndTheButtonsKeepTheirFont) {
  int cell = 0;
  QFont label_font;
  QFont button_font;
  ModalAnswers answers;
  answers.Next<QDialog>([&](QDialog* window) {
    auto* label = window->findChild<QLabel*>("LbTxt");
    ASSERT_NE(label, nullptr);
    cell = QFontMetrics(label->font()).height();
    label_font = label->font();
    button_font = window->findChild<QPushButton*>()->font();
    PressKey(window, Qt::Key_Escape);
  });
  TZBsMsg message(TAGELangType::kRussian);
  message.IsDeleteFile("C:\\kept.txt", /*delete_file=*/false);
  ASSERT_TRUE(answers.Finished());
  EXPECT_LE(cell, TZBsMsg::kFontHeight);
  EXPECT_GE(cell, TZBsMsg::kFontHeight - 2);
  // The fonts must differ, so the label's font was not also set on the buttons.
  EXPECT_NE(button_font, label_font);
}

}  // namespace
}  // namespace tef::ui
