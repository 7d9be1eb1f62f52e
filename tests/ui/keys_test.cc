// The keys of the kit's controls: Enter presses a focused button in any
// window (the built message window, which lets no key but Escape through,
// is tested with its window).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include "tests/support/press_key.h"
#include "tests/support/process_events.h"
#include "ui/tz_ml_button.h"

namespace tef::ui {
namespace {

using ::tef::testing::PressKey;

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

}  // namespace
}  // namespace tef::ui
