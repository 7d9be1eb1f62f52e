/*
 * Tests TZSelBox, a clickable control named at construction. It covers the defaults, the copy of
 * the text into the hint and a tooltip only when the text is too wide. It also covers the key and
 * mouse paths that set pressed() and emit clicked(). Events are sent straight to the box with
 * sendEvent, so focus and the event loop are not involved.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "platform/cp1251.h"
#include "ui/qt_text.h"
#include "ui/tz_sel_box.h"

namespace tef::ui {
namespace {

TEST(TZSelBoxTest, Defaults) {
  TZSelBox box(QStringLiteral("SelDrive"));
  EXPECT_EQ(box.objectName(), QStringLiteral("SelDrive"));
  EXPECT_EQ(box.text(), QStringLiteral("SelDrive"));
  EXPECT_EQ(box.width(), 145);
  // The default height comes from the font: the bounding height of the sample "ЩЙQ" plus 8 pixels.
  EXPECT_EQ(box.height(), box.fontMetrics().boundingRect(ToQt("ЩЙQ"_w)).height() + 8);
  EXPECT_EQ(box.focusPolicy(), Qt::StrongFocus);
}

TEST(TZSelBoxTest, TextIsCopiedToTheHint) {
  TZSelBox box(QStringLiteral("SelDrive"));
  box.setText(ToQt("Диск C:"_w));
  EXPECT_EQ(box.toolTip(), QString::fromUtf8("Диск C:"));
  // The copied hint is also stored in the hint box; elg_End reads the slot of the shown language.
  EXPECT_EQ(box.HintL().RText(elg_End), "Диск C:"_w);
}

// Whether asking the box for its hint shows a tooltip.
bool ShowsHint(TZSelBox& box) {
  // Hidden before and after, so a tooltip left by an earlier call cannot count, and none stays for
  // the next.
  QToolTip::hideText();
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(&box, &help);
  const bool shown = QToolTip::isVisible();
  QToolTip::hideText();
  return shown;
}

// The default text "SelDrive" fits the 145-pixel width, while 40 "W" characters do not.
TEST(TZSelBoxTest, HintShowsOnlyWhenTheTextDoesNotFit) {
  TZSelBox box(QStringLiteral("SelDrive"));
  box.show();
  EXPECT_FALSE(ShowsHint(box));
  box.setText(QString(40, QLatin1Char('W')));
  EXPECT_TRUE(ShowsHint(box));
}

// Counts the box's clicked() signals.
class ClickCounter {
 public:
  explicit ClickCounter(TZSelBox* box) {
    // Connected without a context object, so the counter must stay alive as long as the box may
    // emit clicked().
    QObject::connect(box, &TZSelBox::clicked, [this] { ++count_; });
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// Builds a key event with optional modifiers and sends it directly to the widget; KeypadModifier
// tells keypad keys from the main keyboard's.
void Key(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}) {
  QKeyEvent event(type, key, modifiers);
  QCoreApplication::sendEvent(widget, &event);
}

TEST(TZSelBoxTest, PressKeysShowItPressedAndReleaseClicks) {
  struct PressKey {
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  // Each of these keys must set pressed() on KeyPress, then clear it and emit exactly one click on
  // KeyRelease; a fresh box per key keeps the counts apart.
  const PressKey keys[] = {{Qt::Key_Return, {}},
                           {Qt::Key_Enter, Qt::KeypadModifier},
                           {Qt::Key_Space, {}},
                           {Qt::Key_PageDown, {}},
                           {Qt::Key_Select, {}},
                           {Qt::Key_Execute, {}},
                           {Qt::Key_2, Qt::KeypadModifier}};
  for (const PressKey& k : keys) {
    TZSelBox box(QStringLiteral("SelDrive"));
    ClickCounter clicked(&box);
    Key(&box, QEvent::KeyPress, k.key, k.modifiers);
    EXPECT_TRUE(box.pressed()) << "key " << k.key;
    Key(&box, QEvent::KeyRelease, k.key, k.modifiers);
    EXPECT_FALSE(box.pressed()) << "key " << k.key;
    EXPECT_EQ(clicked.count(), 1) << "key " << k.key;
  }
  TZSelBox box(QStringLiteral("SelDrive"));
  ClickCounter clicked(&box);
  // Without KeypadModifier, Key_2 neither presses nor clicks.
  Key(&box, QEvent::KeyPress, Qt::Key_2);  // the main keyboard's 2
  Key(&box, QEvent::KeyRelease, Qt::Key_2);
  EXPECT_FALSE(box.pressed());
  EXPECT_EQ(clicked.count(), 0);
}

// A left press at (10, 5) sets pressed(); the matching release clears it and clicks once; a right
// press does not set pressed().
TEST(TZSelBoxTest, PrimaryButtonClicks) {
  TZSelBox box(QStringLiteral("SelDrive"));
  ClickCounter clicked(&box);
  const QPointF at(10, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, box.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, {});
  QCoreApplication::sendEvent(&box, &press);
  EXPECT_TRUE(box.pressed());
  // The buttons state is empty: the left button is no longer held at release.
  QMouseEvent release(QEvent::MouseButtonRelease, at, box.mapToGlobal(at), Qt::LeftButton, {}, {});
  QCoreApplication::sendEvent(&box, &release);
  EXPECT_FALSE(box.pressed());
  EXPECT_EQ(clicked.count(), 1);

  QMouseEvent other(QEvent::MouseButtonPress, at, box.mapToGlobal(at), Qt::RightButton,
                    Qt::RightButton, {});
  QCoreApplication::sendEvent(&box, &other);
  EXPECT_FALSE(box.pressed());
}

}  // namespace
}  // namespace tef::ui
