/*
 * Checks the wait window that a TZWait opens over an owner widget: its size and place, the TZText
 * child that fills it, numbered text taken from the process-wide cLoadMsg loader, scaling by
 * IsScale, OldScr and NewScr, and that the window goes when the TZWait object or its owner goes.
 * The fixture copies the scaling globals when it is built, and when it is destroyed it puts them
 * back and empties the loader.
 */
#include "ui/wait_window.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>
#include <memory>

#include "base/screen_scale.h"
#include "messages/catalogue.h"
#include "platform/cp1251.h"
#include "ui/qt_text.h"
#include "ui/tz_text.h"

namespace tef::ui {
namespace {

using namespace tef::literals;

// The scaling state and the loader slot are process-wide: each test leaves
// them as it found them.
class WaitWindowTest : public ::testing::Test {
 protected:
  WaitWindowTest() {
    owner_.setGeometry(100, 100, 600, 400);
    owner_.show();
  }
  ~WaitWindowTest() override {
    OldScr = old_scr_;
    NewScr = new_scr_;
    IsScale = is_scale_;
    cLoadMsg = nullptr;
  }

  QWidget owner_;
  // These are initialised as the fixture is built, so they hold the globals as they were before
  // the test body changes them.
  int old_scr_ = OldScr;
  int new_scr_ = NewScr;
  bool is_scale_ = IsScale;
};

TEST_F(WaitWindowTest, ShowsTextCentredBelowBlankLineAndGoesWithTheObject) {
  // A QPointer turns null once the window is deleted, which is how the check after the block sees
  // that the object's end closed it.
  QPointer<TFWait> window;
  {
    TZWait wait(owner_, 80, 0, 0, "Идет обновление#Подождите"_w);
    window = wait.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->size(), QSize(250, 110));
    EXPECT_EQ(window->pos(), owner_.mapToGlobal(QPoint(80, 0)));

    auto* text = window->findChild<TZText*>("ZText1");
    ASSERT_EQ(text, window->ZText1);
    EXPECT_EQ(text->geometry(), window->rect());
    EXPECT_EQ(text->GetHor(1), 1);
    EXPECT_EQ(text->GetText(1), "Идет обновление#Подождите"_w);
    // What the screen shows: the blank block " #", then the two lines.
    EXPECT_EQ(FromQt(text->accessibleDescription()), " \n\nИдет обновление\nПодождите"_w);
  }
  EXPECT_TRUE(window.isNull());
}

TEST_F(WaitWindowTest, NumberedTextComesFromTheLoaderBeforeTheGivenText) {
  int asked_length = 0;
  cLoadMsg = [&asked_length](int number, std::uint8_t, int max_length) {
    asked_length = max_length;
    return number == 5 ? std::string("Копирование "_w) : std::string();
  };
  TZWait wait(owner_, 0, 0, 5, "файлов"_w);
  EXPECT_EQ(wait.Window()->ZText1->GetText(1), "Копирование файлов"_w);
  EXPECT_EQ(asked_length, 804);
}

TEST_F(WaitWindowTest, ScalesWindowAndTextFontWhenScalingIsOn) {
  IsScale = true;
  OldScr = 800;
  NewScr = 1000;
  TZWait wait(owner_, 0, 0, 0, "Ждите"_w);
  // 250·1000/800 = 312.5 and 110·1000/800 = 137.5, so the expected 313×138 has each half rounded
  // up.
  EXPECT_EQ(wait.Window()->size(), QSize(313, 138));
  // 11 pixels are 8 points; 10 points are 13 pixels.
  EXPECT_EQ(wait.Window()->ZText1->GetFont(1).pixelSize(), 13);
  EXPECT_EQ(wait.Window()->ZText1->GetFont(0).pixelSize(), 11);
}

TEST_F(WaitWindowTest, KeepsItsSizeWhenScalingIsOff) {
  OldScr = 800;
  NewScr = 1000;
  TZWait wait(owner_, 0, 0, 0, "Ждите"_w);
  EXPECT_EQ(wait.Window()->size(), QSize(250, 110));
}

TEST_F(WaitWindowTest, OutlivingItsOwnerIsHarmless) {
  auto owner = std::make_unique<QWidget>();
  owner->show();
  TZWait wait(*owner, 10, 10, 0, "Ждите"_w);
  // Destroying the owner takes the window with it, so Window() answers null, and the TZWait itself
  // is still destroyed afterwards at the end of the test.
  owner.reset();
  EXPECT_EQ(wait.Window(), nullptr);
}

}  // namespace
}  // namespace tef::ui
