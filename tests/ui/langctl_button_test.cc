/*
 * Tests TZMLButton captions. A "#" in the caption shows as two lines, while RCaption and the
 * "caption" property give back the "#" form. The multi-line flag follows the caption. The language
 * box swaps the two-line texts, and a grabbed image has dark pixels in both halves.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <optional>

#include "platform/cp1251.h"
#include "tests/support/scoped_language.h"
#include "ui/qt_text.h"
#include "ui/tz_ml_button.h"

namespace tef::ui {
namespace {

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  // Gives an empty QString when Qt has no accessible interface for the widget, so the test fails
  // instead of dereferencing null.
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

TEST(TZMLButtonTest, HashCaptionMakesTwoLinesAndReadsBack) {
  TZMLButton single;
  single.WCaption("Продолжить"_w);
  TZMLButton button;
  button.WCaption("Продолжить#обновление"_w);
  EXPECT_TRUE(button.GMultiLine());
  EXPECT_FALSE(single.GMultiLine());
  EXPECT_EQ(button.text(), QString::fromUtf8("Продолжить\nобновление"));
  EXPECT_EQ(button.RCaption(), "Продолжить#обновление"_w);
  EXPECT_EQ(button.property("caption").toString(), QString::fromUtf8("Продолжить#обновление"));
  EXPECT_GT(button.sizeHint().height(), single.sizeHint().height()) << "two lines are taller";
  EXPECT_EQ(AccessibleName(&button), button.text());
}

// WMultiLine(false) is ignored while the caption holds "#"; once the caption is one line it is
// accepted, and true is accepted at any time.
TEST(TZMLButtonTest, SingleLineRefusedWhileTheCaptionHasTwoLines) {
  TZMLButton button;
  button.WCaption("Да#Нет"_w);
  button.WMultiLine(false);
  EXPECT_TRUE(button.GMultiLine());
  button.WCaption("Да"_w);
  button.WMultiLine(false);
  EXPECT_FALSE(button.GMultiLine());
  button.WMultiLine(true);
  EXPECT_TRUE(button.GMultiLine());
}

TEST(TZMLButtonTest, CaptionBoxKeepsTheHashInBothLanguages) {
  // Made in Russian; the texts are set in the language the test began in.
  std::optional<tef::testing::ScopedLanguage> russian(std::in_place, elg_Rus);
  TZMLButton button;
  russian.reset();
  button.CaptionL().WText(elg_Rus, "Выбор#папки"_w);
  button.CaptionL().WText(elg_Ukr, "Вибір#теки"_w);
  // Russian is still shown after the reset, so the button keeps the language it was built with.
  EXPECT_EQ(button.text(), QString::fromUtf8("Выбор\nпапки"));
  button.CaptionL().WLang(elg_Ukr);
  EXPECT_EQ(button.text(), QString::fromUtf8("Вибір\nтеки"));
  EXPECT_EQ(button.CaptionL().RText(elg_Rus), "Выбор#папки"_w);
}

// Whether row y of image holds a pixel much darker than the button face.
bool RowHasInk(const QImage& image, int y) {
  // Leaves 8 pixels out at each side; any pixel with a grey level below 100 counts as ink.
  for (int x = 8; x < image.width() - 8; ++x) {
    if (qGray(image.pixel(x, y)) < 100) return true;
  }
  return false;
}

TEST(TZMLButtonTest, MultiLineButtonDrawsBothLines) {
  TZMLButton button;
  button.resize(160, 70);
  button.WCaption("Один#Два"_w);
  const QImage image = button.grab().toImage();
  int upper = 0;
  int lower = 0;
  // Rows above the middle count for the upper line and the rest for the lower, leaving 4 pixels
  // out at top and bottom.
  for (int y = 4; y < image.height() - 4; ++y) {
    if (RowHasInk(image, y)) (y < image.height() / 2 ? upper : lower)++;
  }
  EXPECT_GT(upper, 0);
  EXPECT_GT(lower, 0);
}

}  // namespace
}  // namespace tef::ui
