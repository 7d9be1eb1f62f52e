// Answers of the message outputs through the real message window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <cstdlib>
#include <functional>

#include "messages/lang.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "tests/support/modal_answers.h"
#include "tests/support/scoped_language.h"
#include "tests/ui/msgwin_test_util.h"
#include "ui/message_window.h"
#include "ui/tz_check_box.h"
#include "ui/tz_ml_button.h"

namespace tef::ui {
namespace {

using testing::Child;
using testing::Click;
using testing::PressKey;

// Fixture for the answer tests; russian_ is set up with elg_Rus and lives as long as the fixture,
// so the captions expected below, such as the ask box's text, are the Russian ones.
class MessageAnswerTest : public testing::WindowPresenterTest {
 protected:
  const tef::testing::ScopedLanguage russian_{elg_Rus};
};

// One way of ending a message window, paired with what a question must return for it: only
// clicking btYes expects true, while the No button, Escape and closing the window all expect
// false.
struct Answer {
  const char* name;
  std::function<void(TDMessages*)> act;
  bool yes;
};

// Each question of the next test is crossed with each of these four answers, giving 3 × 4 = 12
// runs.
const Answer kAnswers[] = {
    {"&Да", [](TDMessages* w) { Click(w, "btYes"); }, true},
    {"&Нет", [](TDMessages* w) { Click(w, "btNoWatch"); }, false},
    {"Escape", [](TDMessages* w) { PressKey(w, Qt::Key_Escape); }, false},
    {"closing the window", [](TDMessages* w) { w->close(); }, false},
};

TEST_F(MessageAnswerTest, OnlyTheYesButtonAnswersAQuestionTrue) {
  using Question = std::function<bool()>;
  const std::pair<const char*, Question> questions[] = {
      {"OutSel", [] { return OutSel("x", 5); }},
      {"OutSelRepeat", [] { return OutSelRepeat("x", 5); }},
      {"OutSelLog", [] { return OutSelLog("x", 5, "", ""); }},
  };
  for (const auto& [question_name, question] : questions) {
    for (const Answer& answer : kAnswers) {
      // A fresh ModalAnswers inside the inner loop queues exactly one action per run, so an answer
      // from one pass cannot act on the next question's window.
      tef::testing::ModalAnswers answers;
      answers.Next<TDMessages>(answer.act);
      // The streamed names tell which of the twelve runs failed.
      EXPECT_EQ(question(), answer.yes) << question_name << " answered by " << answer.name;
    }
  }
}

TEST_F(MessageAnswerTest, MRestNoReportsTheAnswerAndTheBox) {
  struct Case {
    bool tick;
    const char* button;
    int expected;
  };
  // The expected values read as a yes bit worth 1 plus a box bit worth 2: ticked and Yes gives 1 +
  // 2 = 3, ticked and No gives 2, unticked No gives 0.
  for (const Case& c : {Case{false, "btYes", 1}, Case{true, "btYes", 3}, Case{true, "btNoWatch", 2},
                        Case{false, "btNoWatch", 0}}) {
    tef::testing::ModalAnswers answers;
    // The action runs while MRestNo's window is up, so the box is set and the button clicked
    // before MRestNo returns; c is captured by copy.
    answers.Next<TDMessages>([c](TDMessages* w) {
      auto* ask = Child<TZCheckBox>(w, "Ask");
      EXPECT_TRUE(ask->isVisible());
      EXPECT_EQ(FromQt(ask->text()), "&Не задавать больше этот вопрос"_w);
      ask->setChecked(c.tick);
      Click(w, c.button);
    });
    EXPECT_EQ(MRestNo("Удалить?"_w), c.expected) << "tick " << c.tick << ", " << c.button;
  }
}

TEST_F(MessageAnswerTest, MRestNoTickedAndEscapedKeepsOnlyTheBoxBit) {
  tef::testing::ModalAnswers answers;
  answers.Next<TDMessages>([](TDMessages* w) {
    Child<TZCheckBox>(w, "Ask")->setChecked(true);
    PressKey(w, Qt::Key_Escape);
  });
  // Escape with the box ticked keeps the box bit and drops the yes bit: 0 + 2 = 2.
  EXPECT_EQ(MRestNo("x"), 2);
}

TEST_F(MessageAnswerTest, ErrorsAndWarningsOfferOneCloseButtonInTheMiddle) {
  using Output = std::function<void()>;
  const std::pair<const char*, Output> outputs[] = {
      {"OutErr", [] { OutErr("x", 5); }},
      {"OutWar", [] { OutWar("x", 5); }},
  };
  for (const auto& [name, output] : outputs) {
    // seen catches an output that never shows a window, in which case none of the checks inside
    // the action would run.
    bool seen = false;
    tef::testing::ModalAnswers answers;
    // name = name copies the structured binding, because C++17 lambdas cannot capture binding
    // names directly.
    answers.Next<TDMessages>([&seen, name = name](TDMessages* w) {
      seen = true;
      auto* close = Child<TZMLButton>(w, "btWatchExit");
      EXPECT_TRUE(close->isVisible()) << name;
      EXPECT_EQ(close->RCaption(), "&Выход"_w) << name;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(close);
      // An ASSERT inside the action only returns from the action, so the later checks and the
      // click are skipped.
      ASSERT_NE(accessible, nullptr);
      EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Выход")) << name;
      // Centred within one pixel, which allows for integer halving of the window width.
      EXPECT_LE(std::abs(close->geometry().center().x() - w->width() / 2), 1) << name;
      EXPECT_FALSE(Child<QWidget>(w, "btYes")->isVisible()) << name;
      EXPECT_FALSE(Child<QWidget>(w, "btNoWatch")->isVisible()) << name;
      close->click();
    });
    output();
    EXPECT_TRUE(seen) << name;
  }
}

TEST_F(MessageAnswerTest, TitleFollowsKindAndLanguageSelector) {
  struct Case {
    std::function<void()> output;
    std::uint8_t selector;
    const char* title;
  };
  // In these cases selector 1 gives the Russian titles and selector 0 the Ukrainian ones, for
  // errors, warnings and both question outputs.
  const Case cases[] = {
      {[] { OutErr("x", 5); }, 1, "     О ш и б к а  !"_w},
      {[] { OutErr("x", 5); }, 0, "     П о м и л к а  !"_w},
      {[] { OutWar("x", 5); }, 1, "     П р е д у п р е ж д е н и е  !"_w},
      {[] { OutWar("x", 5); }, 0, "     П о п е р е д ж е н н я  !"_w},
      {[] { OutSel("x", 5); }, 1, "     З а п р о с  !"_w},
      {[] { MRestNo("x"); }, 0, "     З а п и т  !"_w},
  };
  for (const Case& c : cases) {
    // Set before the output runs, so that the window it builds reads this selector.
    SetLanguageSelector(c.selector);
    std::string title;
    tef::testing::ModalAnswers answers;
    answers.Next<TDMessages>([&title](TDMessages* w) {
      title = FromQt(w->windowTitle());
      w->close();
    });
    c.output();
    // The failure message adds the expected title converted with Cp1251ToUtf8, so that it prints
    // readably.
    EXPECT_EQ(title, c.title) << Cp1251ToUtf8(c.title);
  }
}

TEST_F(MessageAnswerTest, UkrainianInterfaceShowsUkrainianButtons) {
  // Assigned after the fixture's russian_ has been set up, so this test's window uses elg_Ukr.
  IFaceLang = elg_Ukr;
  std::string yes, no;
  tef::testing::ModalAnswers answers;
  answers.Next<TDMessages>([&](TDMessages* w) {
    yes = Child<TZMLButton>(w, "btYes")->RCaption();
    no = Child<TZMLButton>(w, "btNoWatch")->RCaption();
    w->close();
  });
  OutSel("x", 5);
  EXPECT_EQ(yes, "&Так"_w);
  EXPECT_EQ(no, "&Ні"_w);
}

// Whether output showed a window; a window that came up is closed.
bool ShowsAWindow(const std::function<void()>& output) {
  bool shown = false;
  tef::testing::ModalAnswers answers;
  // Next<QWidget> accepts a window of any kind, so any output that brings one up sets shown.
  answers.Next<QWidget>([&shown](QWidget* window) {
    shown = true;
    window->close();
  });
  output();
  // Events still pending after output returns are handled before shown is read and answers goes
  // out of scope.
  QCoreApplication::processEvents();
  return shown;
}

TEST_F(MessageAnswerTest, SilentNumberShowsNothing) {
  // Code 999 shows nothing through each of the three error outputs, while 998 does show a window,
  // which proves the helper can see one.
  EXPECT_FALSE(ShowsAWindow([] { OutErr("x", 999); }));
  EXPECT_FALSE(ShowsAWindow([] { OutErr(ZError("x", 999)); }));
  EXPECT_FALSE(ShowsAWindow([] { OutErrLog("x", 999, "", ""); }));
  EXPECT_TRUE(ShowsAWindow([] { OutErr("x", 998); }));
}

}  // namespace
}  // namespace tef::ui
