// The message window's layout: the bottom row follows the text, the image
// is centred above it, and the alarm style.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <string>

#include "messages/lang.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "tests/support/modal_answers.h"
#include "tests/support/scoped_language.h"
#include "tests/ui/msgwin_test_util.h"
#include "ui/message_images.h"
#include "ui/message_window.h"
#include "ui/tz_ml_button.h"

namespace tef::ui {
namespace {

using testing::Child;
using testing::Click;

// The designed positions the layout starts from.
constexpr int kImageSize = 64;
// The designed top of the button row; a short text moves the row up, but never above
// kLowestRowTop, which is 64 + 10 = 74.
constexpr int kDesignedRowTop = 136;
constexpr int kLowestRowTop = kImageSize + 10;
// The text starts right of the image, which stands 16 pixels in.
constexpr int kTextLeft = 2 * 16 + kImageSize;

// Shows a window of kind for text and lets it lay itself out.
class ShownWindow {
 public:
  // Shows the window and handles pending events so that it has laid itself out before any test
  // reads its geometry; normal is passed through as the window's third constructor argument.
  ShownWindow(MessageKind kind, const std::string& text, bool normal = true)
      : window_(nullptr, kind, normal) {
    window_.SetText(text);
    window_.show();
    QApplication::processEvents();
  }
  TDMessages& operator*() { return window_; }
  TDMessages* operator->() { return &window_; }
  // Top y of the named child, used to compare rows.
  int Row(const char* control) { return Child<QWidget>(&window_, control)->y(); }

 private:
  TDMessages window_;
};

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) text += '#';
    text += "Строка номер "_w + std::to_string(i);
  }
  return text;
}

// One short line raises the row to 74, shrinks the window by 136 - 74 = 62 from its designed
// height and centres the image above the row at (74 - 64) / 2 = 5.
TEST(MessageLayoutTest, OneLineShrinksTheWindowToTheLowestRow) {
  for (MessageKind kind : {MessageKind::kQuestion, MessageKind::kError, MessageKind::kWarning}) {
    ShownWindow window(kind, "Короткий текст"_w);
    // Questions lay out their row from btYes, errors and warnings from btWatchExit.
    const char* row = kind == MessageKind::kQuestion ? "btYes" : "btWatchExit";
    EXPECT_EQ(window.Row(row), kLowestRowTop) << static_cast<int>(kind);
    EXPECT_EQ(window->height(), TDMessages::kDesignedHeight - (kDesignedRowTop - kLowestRowTop));
    EXPECT_EQ(window.Row("Image"), (kLowestRowTop - kImageSize) / 2);
    const QRect text = window->TextRect();
    EXPECT_LE(text.bottom(), kLowestRowTop);
    EXPECT_EQ(FromQt(window->accessibleDescription()), "Короткий текст"_w);
  }
}

// Both question buttons share one row at fixed x positions, 16 and 276.
TEST(MessageLayoutTest, QuestionRowMovesTogether) {
  ShownWindow window(MessageKind::kQuestion, "Короткий текст"_w);
  EXPECT_EQ(window.Row("btNoWatch"), window.Row("btYes"));
  EXPECT_EQ(Child<QWidget>(&*window, "btYes")->x(), 16);
  EXPECT_EQ(Child<QWidget>(&*window, "btNoWatch")->x(), 276);
}

// Fourteen lines push the row down, while the row keeps its designed distance of kDesignedHeight -
// 136 from the bottom.
TEST(MessageLayoutTest, LongTextGrowsTheWindowBelowEveryLine) {
  const int kLines = 14;
  ShownWindow window(MessageKind::kQuestion, Lines(kLines));
  EXPECT_GT(window->height(), TDMessages::kDesignedHeight);
  const QRect text = window->TextRect();
  EXPECT_GE(text.top(), 0);
  EXPECT_LT(text.bottom(), window.Row("btYes"));
  EXPECT_EQ(window->height() - window.Row("btYes"), TDMessages::kDesignedHeight - kDesignedRowTop)
      << "the buttons keep their designed distance from the bottom";
  // The image stays centred in the space above the row.
  EXPECT_EQ(window.Row("Image"), (window.Row("btYes") - kImageSize) / 2);
  // Each '#' became one line of the description, giving exactly 14 lines.
  EXPECT_EQ(window->accessibleDescription().split(QLatin1Char('\n')).size(), kLines);
}

// Forty words wrap into more than three lines, and each trimmed line must fit within width -
// kTextLeft, where kTextLeft is 2 × 16 + 64 = 96.
TEST(MessageLayoutTest, WrappedWordsStayInsideTheTextArea) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "слово "_w;
  ShownWindow window(MessageKind::kError, text);
  const QStringList lines = window->accessibleDescription().split(QLatin1Char('\n'));
  EXPECT_GT(lines.size(), 3);
  const QFontMetrics metrics(window->TextFont());
  for (const QString& line : lines) {
    EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), window->width() - kTextLeft)
        << line.toStdString();
  }
  EXPECT_LT(window->TextRect().bottom(), window.Row("btWatchExit"));
}

// The ask box takes the lowest row at 74, and the buttons stay 136 - 112 = 24 pixels below it.
TEST(MessageLayoutTest, AskBoxMovesWithTheButtons) {
  ShownWindow window(MessageKind::kQuestionWithAsk, "Короткий текст"_w);
  EXPECT_EQ(window.Row("Ask"), kLowestRowTop);
  EXPECT_EQ(window.Row("btYes") - window.Row("Ask"), kDesignedRowTop - 112);
  EXPECT_EQ(window->height() - window.Row("btYes"), TDMessages::kDesignedHeight - kDesignedRowTop);
}

// With reports set, the view button joins the bottom row without overlapping it: btNoWatch beside
// btWatchExit for errors and warnings, btWatchExit beside btYes for questions.
TEST(MessageLayoutTest, ViewButtonJoinsTheRow) {
  const tef::testing::ScopedLanguage russian(elg_Rus);
  struct Case {
    MessageKind kind;
    const char* view;
    const char* row;
  };
  for (const Case& c : {Case{MessageKind::kError, "btNoWatch", "btWatchExit"},
                        Case{MessageKind::kWarning, "btNoWatch", "btWatchExit"},
                        Case{MessageKind::kQuestion, "btWatchExit", "btYes"}}) {
    TDMessages window(nullptr, c.kind, true);
    window.SetText(Lines(12));
    window.SetReports("a", "b");
    window.show();
    auto* view = Child<TZMLButton>(&window, c.view);
    EXPECT_TRUE(view->isVisible()) << c.view;
    EXPECT_EQ(view->RCaption(), "&Просмотр"_w);
    EXPECT_EQ(view->y(), Child<QWidget>(&window, c.row)->y());
    const QRect row = Child<QWidget>(&window, c.row)->geometry();
    EXPECT_FALSE(view->geometry().intersects(row)) << c.view;
  }
}

// The ask window keeps btWatchExit hidden even with reports set.
TEST(MessageLayoutTest, AskWindowOffersNoViewButton) {
  TDMessages window(nullptr, MessageKind::kQuestionWithAsk, true);
  window.SetReports("a", "b");
  window.show();
  EXPECT_FALSE(Child<QWidget>(&window, "btWatchExit")->isVisible());
}

// The normal style uses a sky-blue background, a regular-weight font and the plain warning image.
TEST(MessageLayoutTest, NormalStyleIsSkyBlueWithTheNormalImages) {
  ShownWindow window(MessageKind::kWarning, "Короткий текст"_w);
  EXPECT_EQ(window->BackgroundColor(), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_FALSE(window->TextFont().bold());
  EXPECT_EQ(Child<QLabel>(&*window, "Image")->pixmap().toImage(),
            MessageImage(kImageWarning).toImage());
}

// Fixture for the alarm style, shown through OutSelRepeat.
class AlarmStyleTest : public testing::WindowPresenterTest {};

TEST_F(AlarmStyleTest, OutSelRepeatIsRedWithWhiteBoldTextAndTheAlarmImage) {
  bool seen = false;
  tef::testing::ModalAnswers answers;
  answers.Next<TDMessages>([&seen](TDMessages* w) {
    seen = true;
    EXPECT_EQ(w->BackgroundColor(), QColor(Qt::red));
    EXPECT_EQ(w->TextColor(), QColor(Qt::white));
    EXPECT_TRUE(w->TextFont().bold());
    EXPECT_EQ(Child<QLabel>(w, "Image")->pixmap().toImage(),
              MessageImage(kAlarmImageOffset + kImageQuestion).toImage());

    // The grabbed image checks the drawn pixels, not only the properties: the corner must be red
    // and the text area must hold more than 20 white pixels.
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::red));
    const QRect text = w->TextRect();
    int white = 0;
    for (int y = text.top(); y <= text.bottom(); ++y) {
      for (int x = text.left(); x <= text.right(); ++x) {
        if (shot.pixelColor(x, y) == QColor(Qt::white)) ++white;
      }
    }
    EXPECT_GT(white, 20) << "the text is drawn in white";
    Click(w, "btYes");
  });
  // Clicking btYes makes OutSelRepeat return true.
  EXPECT_TRUE(OutSelRepeat("Повторить?"_w, 0));
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace tef::ui
