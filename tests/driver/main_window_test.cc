// The main window as a person meets it: the texts it shows, where the focus
// starts, and what Enter and Escape do.
#include "driver/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "messages/lang.h"
#include "platform/cp1251.h"
#include "tests/support/press_key.h"
#include "tests/support/process_events.h"
#include "tests/support/scoped_language.h"
#include "ui/tz_ml_button.h"
#include "ui/tz_text.h"
#include "update/updater.h"

namespace tef {
namespace {

using testing::PressKey;

class MainWindowTest : public ::testing::Test {
 protected:
  testing::ScopedLanguage language_{elg_Ukr};  // as at the program's start
  Updater updater_{"/nonexistent/package"};
};

TEST_F(MainWindowTest, ControlsAreMadeBeforeTheLanguageTurnsRussian) {
  TfUpg window(nullptr, updater_);
  EXPECT_EQ(window.ZText1->GLang(), elg_Ukr);
  EXPECT_EQ(window.ZText1->GetText(1), "# - непосредственно задать имя папки;"_w);
  EXPECT_EQ(IFaceLang, elg_Rus);
}

TEST_F(MainWindowTest, OpensWithTheFocusOnTheUpdateButton) {
  TfUpg window(nullptr, updater_);
  window.show();
  EXPECT_EQ(window.focusWidget(), window.uYes);
}

TEST_F(MainWindowTest, EscapeDoesNothingAndEnterPressesTheFocusedButton) {
  TfUpg window(nullptr, updater_);
  window.show();
  PressKey(&window, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());

  window.uNo->setFocus();
  PressKey(&window, Qt::Key_Return);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !window.isVisible(); }));
  EXPECT_EQ(window.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace tef
