/*
 * Tests TZText, a panel of several text blocks, each with its own font and horizontal alignment,
 * and each with a Russian and a Ukrainian slot. The tests check the defaults and how the top,
 * bottom and custom alignments resize the panel to its laid-out text once painted. They also check
 * the cut at kMaxTextLines, the pixels of the etched border and how text indexes address language
 * slots. The rest cover the error for a bad alignment value and the accessible description built
 * from the painted text. Expected heights use a line height measured with QtCanvas in a fixed
 * pixel font, plus 4.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QImage>

#include "platform/cp1251.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/scoped_language.h"
#include "ui/qt_canvas.h"
#include "ui/qt_text.h"
#include "ui/tz_text.h"

namespace tef::ui {
namespace {

QFont PixelFont(int pixels) {
  QFont font(QStringLiteral("Liberation Sans"));
  // A pixel size, not a point size, so line heights do not change with the screen's resolution.
  font.setPixelSize(pixels);
  return font;
}

// The height of one laid-out line in font: the height of "W".
int LineHeight(const QFont& font) { return QtCanvas(nullptr, font).TextHeight("W"); }

// Shows the panel and lets it paint until its height settles.
void ShowAndPaint(TZText& text) {
  // At most five rounds of processEvents, a forced repaint and processEvents again; it stops once
  // a round leaves the height unchanged, since a paint may resize the panel and so need another
  // paint.
  text.show();
  for (int round = 0; round < 5; ++round) {
    const int before = text.height();
    QCoreApplication::processEvents();
    text.repaint();
    QCoreApplication::processEvents();
    if (text.height() == before) break;
  }
}

class TZTextTest : public ::testing::Test {
 protected:
  const tef::testing::ScopedLanguage russian_{elg_Rus};
};

TEST_F(TZTextTest, Defaults) {
  TZText text;
  // The defaults: geometry 20,20 with size 50x50, the palette's Button colour, no border, and for
  // every block Hor 0 and the widget's own font.
  EXPECT_EQ(text.geometry(), QRect(20, 20, 50, 50));
  EXPECT_EQ(text.GLang(), elg_Rus);
  EXPECT_EQ(text.GetColor(), text.palette().color(QPalette::Button));
  EXPECT_FALSE(text.GetBorder());
  for (int i = 0; i < TZText::kBlocks; ++i) {
    EXPECT_EQ(text.GetHor(i), 0);
    EXPECT_EQ(text.GetFont(i), text.font());
  }
}

TEST_F(TZTextTest, TopAlignedPanelSizesItselfToItsTextOnFirstPaint) {
  const QFont big = PixelFont(20);
  const QFont small = PixelFont(12);
  // A start height of 10 and one of 300 end at the same value: "#" splits block 0 into two lines
  // of the 20-pixel font, block 2 adds one line of the 12-pixel font, the empty block 1 adds none,
  // and 4 more pixels are added.
  for (const int start_height : {10, 300}) {
    TZText text;
    text.resize(400, start_height);
    text.SetFont(0, big);
    text.SetFont(2, small);
    text.SetText(0, "Обновление#программы"_w);
    text.SetText(2, "Версия 2.9.2"_w);
    text.SetAlign(TZAlign::kTop);
    ShowAndPaint(text);
    EXPECT_EQ(text.height(), 2 * LineHeight(big) + LineHeight(small) + 4)
        << "starting at height " << start_height;
  }
}

TEST_F(TZTextTest, OnlyTopBottomAndCustomAlignmentsSizeThemselves) {
  const struct {
    TZAlign align;
    bool sizes;
  } cases[] = {{TZAlign::kNone, false},
               {TZAlign::kClient, false},
               {TZAlign::kBottom, true},
               {TZAlign::kCustom, true}};
  // kNone and kClient keep the height of 200; kBottom and kCustom shrink to one 16-pixel line plus
  // 4.
  for (const auto& c : cases) {
    TZText text;
    text.resize(300, 200);
    text.SetFont(0, PixelFont(16));
    text.SetText(0, "Строка"_w);
    text.SetAlign(c.align);
    ShowAndPaint(text);
    EXPECT_EQ(text.height(), c.sizes ? LineHeight(PixelFont(16)) + 4 : 200)
        << "alignment " << static_cast<int>(c.align);
  }
  TZText empty;
  empty.SetAlign(TZAlign::kTop);
  ShowAndPaint(empty);
  // With no text, even a top-aligned panel keeps its default height of 50.
  EXPECT_EQ(empty.height(), 50) << "a panel without text keeps its height";
}

TEST_F(TZTextTest, TextBeyondTheLineTableIsCutNotOverrun) {
  TZText text;
  text.resize(3, 50);  // narrower than any character: one character a line
  text.SetFont(0, PixelFont(10));
  text.SetText(0, std::string(300, 'x'));
  text.SetAlign(TZAlign::kTop);
  ShowAndPaint(text);
  // 300 characters at one a line would need 300 lines; the height stops at kMaxTextLines lines
  // plus 4.
  EXPECT_EQ(text.height(), kMaxTextLines * LineHeight(PixelFont(10)) + 4);
}

TEST_F(TZTextTest, EtchedBorder) {
  TZText text;
  text.resize(60, 40);
  text.SetBorder(true);
  const QImage image = text.grab().toImage();
  const QRgb grey = qRgb(0x85, 0x85, 0x85);
  const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
  // Alpha is masked off with 0xFFFFFF. The outer frame is grey at the top-left and white at the
  // bottom-right, the inner frame is the other way round, and the middle is the panel colour.
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, grey & 0xFFFFFF);
  EXPECT_EQ(image.pixel(30, 0) & 0xFFFFFF, grey & 0xFFFFFF);
  EXPECT_EQ(image.pixel(59, 39) & 0xFFFFFF, white & 0xFFFFFF);
  EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, white & 0xFFFFFF);
  EXPECT_EQ(image.pixel(58, 38) & 0xFFFFFF, grey & 0xFFFFFF);
  EXPECT_EQ(image.pixel(30, 20), text.GetColor().rgb());
}

// The Russian slot of block 0 is index 5 and of block 4 is index 9; the Ukrainian slot of block 0
// is 10; indexes 0 and 4 follow the shown language. 15 and -1 are ignored when set and read as
// empty.
TEST_F(TZTextTest, IndexesAddressTheLanguageSlots) {
  TZText text;
  text.SetText(0, "Да"_w);  // the Russian slot while the control shows Russian
  text.SetText(10, "Так"_w);
  text.SetText(4, "Пятый"_w);
  EXPECT_EQ(text.GetText(5), "Да"_w);
  EXPECT_EQ(text.GetText(9), "Пятый"_w);
  EXPECT_EQ(text.GetText(10), "Так"_w);
  text.WLang(elg_Ukr);
  EXPECT_EQ(text.GetText(0), "Так"_w);
  // Under Ukrainian, index 4 reads Ukrainian block 4, which was never set.
  EXPECT_EQ(text.GetText(4), "");
  text.SetText(15, "x");
  text.SetText(-1, "x");
  EXPECT_EQ(text.GetText(15), "");
  EXPECT_EQ(text.GetText(-1), "");
}

TEST_F(TZTextTest, InvalidAlignmentIsRefusedWithAMessage) {
  // Constructed before the panel, so that it captures the messages the panel shows.
  testing::RecordingPresenter presenter;
  TZText text;
  text.SetHor(1, 2);
  text.SetHor(1, 3);
  text.SetHor(1, -1);
  // 2 is accepted; 3 and -1 are refused with one error each and leave the value at 2.
  EXPECT_EQ(text.GetHor(1), 2);
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_EQ(presenter.shown()[0].kind, MessageKind::kError);
  EXPECT_THAT(presenter.shown()[0].text,
              ::testing::HasSubstr("Неверно задан признак выравнивания"_w));
}

TEST_F(TZTextTest, PaintedTextIsTheAccessibleDescription) {
  TZText text;
  text.resize(400, 100);
  // Slots 5 and 7 are the Russian texts of blocks 0 and 2, shown while Russian is current.
  text.SetText(5, "Первая#Вторая"_w);
  text.SetText(7, "\x01Ж\x01"_w + std::string("Третья"_w));
  text.SetText(10, "Українська"_w);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&text);
  ASSERT_NE(accessible, nullptr);
  // Blocks are joined with newlines and "#" becomes a line break; the part between the two \x01
  // bytes is left out.
  EXPECT_EQ(accessible->text(QAccessible::Description),
            QString::fromUtf8("Первая\nВторая\nТретья"));
  text.WLang(elg_Ukr);
  // After the switch only Ukrainian block 0, set through slot 10, has text.
  EXPECT_EQ(accessible->text(QAccessible::Description), QString::fromUtf8("Українська"));
}

}  // namespace
}  // namespace tef::ui
