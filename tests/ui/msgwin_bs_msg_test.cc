// The built message window: its texts, layout and results, and the file
// questions asked through the real windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "messages/catalogue.h"
#include "messages/lang.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "recfile/flbase.h"
#include "recfile/sfile.h"
#include "tests/support/modal_answers.h"
#include "tests/support/raises.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/msgwin_test_util.h"
#include "messages/bs_msg_code.h"
#include "ui/message_window.h"
#include "ui/tz_bs_msg.h"

namespace tef::ui {
namespace {

using testing::Child;
using testing::Click;
using testing::PressKey;

// Short names for the two languages used by the TZBsMsg tests.
constexpr auto kRussian = TAGELangType::kRussian;
constexpr auto kUkrainian = TAGELangType::kUkrainian;

// Class, window type and source all come from the code alone: a table base plus an offset picks
// the class, kMsgKodExtended moves a question from type 3 to 7 and an error to type 6, small plain
// numbers are system codes, kMsgKodOwn marks caller text, and 0xEC000007 is a loader error of type
// 2.
TEST(BsMsgCodeTest, ClassAndWindowTypeFollowTheCode) {
  struct Case {
    S_MsgKod code;
    MsgClass cls;
    int type;
    MsgSource source;
  };
  const Case cases[] = {
      {kCodeTableError + 52, MsgClass::kError, 2, MsgSource::kCodeTable},
      {kCodeTableWarning + 1, MsgClass::kWarning, 1, MsgSource::kCodeTable},
      {kCodeTableQuestion + 1, MsgClass::kQuestion, 3, MsgSource::kCodeTable},
      {kCodeTableInformation + 1, MsgClass::kInformation, 0, MsgSource::kCodeTable},
      {kStringTableQuestion + 1 + kMsgKodExtended, MsgClass::kQuestion, 7, MsgSource::kStringTable},
      {kStringTableError + kMsgKodExtended, MsgClass::kError, 6, MsgSource::kStringTable},
      {5, MsgClass::kInformation, 0, MsgSource::kSystem},
      {kMsgKodOwn | 5, MsgClass::kQuestion, 3, MsgSource::kCallerText},
      {0xEC000007, MsgClass::kError, 2, MsgSource::kLoader},
  };
  for (const Case& c : cases) {
    // std::hex prints the failing code in hexadecimal, matching how the bases are combined.
    EXPECT_EQ(ClassOf(c.code), c.cls) << std::hex << c.code;
    EXPECT_EQ(WindowTypeOf(c.code), c.type) << std::hex << c.code;
    EXPECT_EQ(SourceOf(c.code), c.source) << std::hex << c.code;
  }
}

// "$" separates the values, which fill the text's places in order: "a?b$?" puts "a?b" into the
// name and "?" into the quoted character. An own text made only of values joins them ("a$b" gives
// "ab"), an empty own text gives the missing-text message, and unknown entries give the
// undefined-message text.
TEST(BsMsgTextTest, TextsBySourceLanguageAndValues) {
  struct Case {
    S_MsgKod code;
    TAGELangType lang;
    const char* values;
    std::string expected;
  };
  // The two rows for kCodeTableError + 1 differ only by language, which shows that lang picks the
  // catalogue row.
  const Case cases[] = {
      {kCodeTableError + 52, kRussian, "a.txt", "Не найден файл a.txt"_w},
      {kCodeTableError + 1, kRussian, "", "Рус=Не задан результирующий буфер"_w},
      {kCodeTableError + 1, kUkrainian, "", "Укр=Не задан результирующий буфер"_w},
      {kCodeTableError + 103, kRussian, "a?b$?",
       "Имя файла a?b содержит запрещенный символ \"?\""_w},
      {kCodeTableError + 6, kRussian, "", "Неопределенное сообщение"_w},
      {kCodeTableWarning + 1, kRussian, "", "Неопределенное сообщение"_w},
      {kCodeTableInformation + 1, kUkrainian, "", "Укр=Проверка информационного сообщения"_w},
      {kCodeTableQuestion + 1, kUkrainian, "x.tef", "Файл x.tef уже существует. #Перекрывать ?"_w},
      {kStringTableWarning + 600, kRussian, "", "Обновление успешно выполнено"_w},
      {kStringTableError + 610, kRussian, "123",
       "Нехватает места на диске. Необходимо иметь 123 байт"_w},
      {kMsgKodOwn | 5, kRussian,
       "\x04"
       "Рус\x05"
       "Укр"_w,
       "Рус"_w},
      {kMsgKodOwn | 5, kRussian, "", "Текст отсутствует!!!!"_w},
      {kMsgKodOwn | 5, kRussian, "a$b", "ab"},
      {0, kRussian, "x", ""},
      {kMsgKodNoText, kRussian, "x", ""},
  };
  for (const Case& c : cases) {
    // A new TZBsMsg for each case, built with that case's language.
    EXPECT_EQ(TZBsMsg(c.lang).CreateMsgText(c.code, c.values), c.expected)
        << std::hex << c.code << " " << c.values;
  }
}

TEST(BsMsgTextTest, SystemCodesShowTheSystemText) {
  // System codes defer to platform::SystemErrorText for the same number.
  EXPECT_EQ(TZBsMsg(kRussian).CreateMsgText(2, ""), platform::SystemErrorText(2));
}

TEST(BsMsgTextTest, LoaderGivesTheTextOfItsSource) {
  TZBsMsg message(kUkrainian);
  const S_MsgKod code = 0xEC000007;
  // With no loader set, a loader code falls back to the missing-text message.
  EXPECT_EQ(message.CreateMsgText(code, ""), "Текст отсутствует!!!!"_w);
  // The loader answers only for kUkrainian and this code; its template "L$" has "$" filled with
  // "v", giving "Lv".
  message.SetLoader([](TAGELangType lang, S_MsgKod asked) {
    return lang == kUkrainian && asked == 0xEC000007 ? std::string("L$") : std::string();
  });
  EXPECT_EQ(message.CreateMsgText(code, "v"), "Lv");
}

// Fixture for the tests that show TZBsMsg's built dialogs.
class BsMsgWindowTest : public testing::WindowPresenterTest {};

// The window of window_type with text, inspected by inspect and then closed.
void InspectWindow(int window_type, const std::function<void(QDialog*)>& inspect) {
  // seen makes the test fail if ShowTyped never brought a dialog up for inspect.
  bool seen = false;
  tef::testing::ModalAnswers answers;
  answers.Next<QDialog>([&](QDialog* window) {
    seen = true;
    inspect(window);
    // Closed after inspect so that ShowTyped's modal loop returns.
    window->close();
  });
  // Called after the action is queued, so the action is waiting when the dialog comes up.
  TZBsMsg(kRussian).ShowTyped(window_type, "Текст сообщения"_w);
  EXPECT_TRUE(seen) << window_type;
}

// Type 3 places Btn2 (Yes) at the label's left edge and Btn1 (No) flush with its right edge, in
// one row below the text.
TEST_F(BsMsgWindowTest, QuestionShowsYesLeftAndNoRight) {
  InspectWindow(3, [](QDialog* window) {
    EXPECT_EQ(FromQt(window->windowTitle()), "Выбор"_w);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0xFF));
    EXPECT_FALSE(window->windowIcon().isNull());
    auto* label = Child<QLabel>(window, "LbTxt");
    auto* yes = Child<QPushButton>(window, "Btn2");
    auto* no = Child<QPushButton>(window, "Btn1");
    EXPECT_EQ(FromQt(label->text()), "Текст сообщения"_w);
    EXPECT_EQ(FromQt(yes->text()), "Да"_w);
    EXPECT_EQ(FromQt(no->text()), "Нет"_w);
    EXPECT_EQ(yes->x(), label->x());
    EXPECT_EQ(no->geometry().right(), label->geometry().right());
    EXPECT_EQ(yes->y(), no->y());
    EXPECT_GT(yes->y(), label->geometry().bottom());
    // QRect::bottom() is y + height - 1, so height - bottom - 1 is the gap below the buttons,
    // which must equal the label's top margin.
    EXPECT_EQ(window->height() - yes->geometry().bottom() - 1, label->y())
        << "equal margins above the text and below the buttons";
  });
}

TEST_F(BsMsgWindowTest, ExtendedQuestionShowsYesViewAndNoInThreeColumns) {
  // Type 7 adds Btn3 (View), centred within a pixel between Yes and No.
  InspectWindow(7, [](QDialog* window) {
    auto* label = Child<QLabel>(window, "LbTxt");
    auto* yes = Child<QPushButton>(window, "Btn2");
    auto* view = Child<QPushButton>(window, "Btn3");
    auto* no = Child<QPushButton>(window, "Btn1");
    EXPECT_EQ(yes->x(), label->x()) << "Yes at the left margin";
    EXPECT_LE(std::abs(view->geometry().center().x() - window->width() / 2), 1);
    EXPECT_EQ(no->geometry().right(), label->geometry().right());
    EXPECT_EQ(FromQt(view->text()), "Просмотр"_w);
    for (QPushButton* button : {yes, view, no}) {
      // All three buttons share a fixed 75 × 25 size and the row of Yes.
      EXPECT_EQ(button->size(), QSize(75, 25));
      EXPECT_EQ(button->y(), yes->y());
    }
    EXPECT_LT(yes->geometry().right(), view->x());
    EXPECT_LT(view->geometry().right(), no->x());
  });
}

// Each type sets its title, window colour and exact set of buttons; type 6 adds Btn3 to the single
// Btn0.
TEST_F(BsMsgWindowTest, TypesTakeTheirCaptionColourAndButtons) {
  struct Case {
    int type;
    const char* title;
    QColor colour;
    std::vector<const char*> buttons;
  };
  const Case cases[] = {
      {0, "Информация"_w, QColor(0x80, 0xFF, 0x80), {"Btn0"}},
      {1, "Предупреждение"_w, QColor(0xFF, 0xFF, 0x00), {"Btn0"}},
      {2, "Ошибка"_w, QColor(0xFF, 0x80, 0x80), {"Btn0"}},
      {6, "Ошибка"_w, QColor(0xFF, 0x80, 0x80), {"Btn0", "Btn3"}},
  };
  for (const Case& c : cases) {
    InspectWindow(c.type, [&c](QDialog* window) {
      EXPECT_EQ(FromQt(window->windowTitle()), c.title) << c.type;
      EXPECT_EQ(window->palette().color(QPalette::Window), c.colour) << c.type;
      // The count rules out extra buttons, and looking up each name checks which ones they are.
      EXPECT_EQ(window->findChildren<QPushButton*>().size(), c.buttons.size()) << c.type;
      for (const char* name : c.buttons) Child<QPushButton>(window, name);
    });
  }
}

// ShowTyped's return tells how the window ended, while GResult is kBsBtnYes only after Btn2; No,
// View, Escape and closing leave 0, and Escape and closing end as kBuiltNo like No.
TEST_F(BsMsgWindowTest, ResultsOfTheButtonsAndKeys) {
  struct Case {
    const char* how;
    std::function<void(QDialog*)> act;
    int result;
    int ended;
  };
  const Case cases[] = {
      {"Yes", [](QDialog* w) { Click(w, "Btn2"); }, kBsBtnYes, kBuiltYes},
      {"No", [](QDialog* w) { Click(w, "Btn1"); }, 0, kBuiltNo},
      {"View", [](QDialog* w) { Click(w, "Btn3"); }, 0, kBuiltView},
      {"Escape", [](QDialog* w) { PressKey(w, Qt::Key_Escape); }, 0, kBuiltNo},
      {"close", [](QDialog* w) { w->close(); }, 0, kBuiltNo},
  };
  for (const Case& c : cases) {
    // A new message per case, so GResult cannot carry over from the previous case.
    TZBsMsg message(kRussian);
    tef::testing::ModalAnswers answers;
    answers.Next<QDialog>(c.act);
    EXPECT_EQ(message.ShowTyped(7, "?"), c.ended) << c.how;
    EXPECT_EQ(message.GResult(), c.result) << c.how;
  }
}

// No key but Escape reaches the window: Enter cannot answer its question.
// It is answered with the mouse after them, or closed with Escape.
TEST_F(BsMsgWindowTest, EveryKeyButEscapeIsDiscarded) {
  // Shift+Escape is listed as well: Escape with a modifier is discarded like any other key.
  const std::vector<std::pair<int, Qt::KeyboardModifiers>> keys = {
      {Qt::Key_Escape, Qt::ShiftModifier}, {Qt::Key_Y, Qt::NoModifier},
      {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Enter, Qt::NoModifier},
      {Qt::Key_Space, Qt::NoModifier},     {Qt::Key_Tab, Qt::NoModifier},
  };
  const auto press_all = [&keys](QDialog* w) {
    for (const auto& [key, modifiers] : keys) {
      PressKey(w, key, modifiers);
      // Each key is handled before the window's visibility is checked.
      QApplication::processEvents();
      EXPECT_TRUE(w->isVisible()) << key;
    }
  };
  tef::testing::ModalAnswers answers;
  // Two chained actions are used in order: the first answers aOutSel's window with a Yes click,
  // the second closes IsDeleteFile's window with Escape.
  answers
      .Next<QDialog>([&](QDialog* w) {
        press_all(w);
        Click(w, "Btn2");
      })
      .Next<QDialog>([&](QDialog* w) {
        press_all(w);
        PressKey(w, Qt::Key_Escape);
      });
  EXPECT_TRUE(aOutSel("x", 1, kRussian));
  // delete_file is false, so no file is touched; Escape answers false.
  EXPECT_FALSE(TZBsMsg(kRussian).IsDeleteFile("C:\\kept.txt", /*delete_file=*/false));
  // Finished confirms that both queued actions ran.
  EXPECT_TRUE(answers.Finished());
}

// The record's 8 is a cell height in pixels, set on the text only.
TEST_F(BsMsgWindowTest, TheTextHasACellOfEightPixelsAndTheButtonsKeepTheirFont) {
  int cell = 0;
  QFont label_font;
  QFont button_font;
  InspectWindow(3, [&](QDialog* window) {
    label_font = Child<QLabel>(window, "LbTxt")->font();
    cell = QFontMetrics(label_font).height();
    button_font = Child<QPushButton>(window, "Btn1")->font();
  });
  // The cell may come out up to two pixels below kFontHeight but never above it.
  EXPECT_LE(cell, TZBsMsg::kFontHeight);
  EXPECT_GE(cell, TZBsMsg::kFontHeight - 2);
  // A differing button font shows that the cell height was set on the text alone.
  EXPECT_NE(button_font, label_font);
}

TEST_F(BsMsgWindowTest, TypeWithoutARowShowsNothing) {
  // Type 8 returns kBuiltNo without a window, so no answer is queued.
  EXPECT_EQ(TZBsMsg(kRussian).ShowTyped(8, "x"), kBuiltNo);
}

TEST_F(BsMsgWindowTest, OutFunctionsShowTheirTables) {
  // One ModalAnswers serves three outputs; a fresh Next before each call queues a reading for that
  // call's window.
  tef::testing::ModalAnswers answers;
  std::string shown;
  const auto read_label = [&shown](QDialog* w) {
    shown = FromQt(Child<QLabel>(w, "LbTxt")->text());
    w->close();
  };
  answers.Next<QDialog>(read_label);
  // Code 52 comes from the code table and 600 from the string table, which matches the text cases
  // above.
  aOutErr("x.dat", 52, kRussian);
  EXPECT_EQ(shown, "Не найден файл x.dat"_w);
  answers.Next<QDialog>(read_label);
  rOutWar("", 600, kRussian);
  EXPECT_EQ(shown, "Обновление успешно выполнено"_w);
  answers.Next<QDialog>(read_label);
  aOutInfo("", 1, kUkrainian);
  EXPECT_EQ(shown, "Укр=Проверка информационного сообщения"_w);
}

// Questions about an existing file, answered through the real windows.
class FileQuestionTest : public testing::WindowPresenterTest {
 protected:
  // Each test starts with old.dat holding "old" in a temporary directory mapped as drive C.
  FileQuestionTest() : drives_("C=fixed:" + dir_.host()) { dir_.WriteFile("old.dat", "old"); }
  bool Exists() const { return std::filesystem::exists(dir_.host("old.dat")); }

  static constexpr const char* kName = "C:\\old.dat";
  // dir_ is declared before drives_, so it is constructed first and dir_.host() is valid in
  // drives_' initializer.
  tef::testing::TempDir dir_;
  tef::testing::ScopedDrives drives_;
};

// The answer follows the button whatever delete_file is, but the file is removed only when Yes and
// delete_file both hold.
TEST_F(FileQuestionTest, QueryDeleteFileDeletesOnlyOnYes) {
  struct Case {
    const char* how;
    std::function<void(QDialog*)> act;
    bool delete_file;
    bool answer;
    bool kept;
  };
  const Case cases[] = {
      {"Yes", [](QDialog* w) { Click(w, "Btn2"); }, true, true, false},
      {"Yes without delete", [](QDialog* w) { Click(w, "Btn2"); }, false, true, true},
      {"No", [](QDialog* w) { Click(w, "Btn1"); }, true, false, true},
      {"Escape", [](QDialog* w) { PressKey(w, Qt::Key_Escape); }, true, false, true},
  };
  for (const Case& c : cases) {
    // Rewritten for each case because the Yes case deletes it.
    dir_.WriteFile("old.dat", "old");
    std::string question;
    tef::testing::ModalAnswers answers;
    answers.Next<QDialog>([&](QDialog* w) {
      question = FromQt(Child<QLabel>(w, "LbTxt")->text());
      c.act(w);
    });
    EXPECT_EQ(QueryDeleteFile(kName, c.delete_file, elg_Rus), c.answer) << c.how;
    EXPECT_EQ(Exists(), c.kept) << c.how;
    // The catalogue's "#" before the second sentence shows up in the label as a line break.
    EXPECT_EQ(question, "Файл C:\\old.dat уже существует. \nПерекрывать ?"_w) << c.how;
  }
}

TEST_F(FileQuestionTest, IsDeleteFileDeletesOnYes) {
  tef::testing::ModalAnswers answers;
  answers.Next<QDialog>([](QDialog* w) { Click(w, "Btn2"); });
  EXPECT_TRUE(TZBsMsg(kRussian).IsDeleteFile(kName, true));
  EXPECT_FALSE(Exists());
}

// On an existing file, kCreate asks through TDMessages: No raises ZError with kSFileRefused and
// leaves the contents, Yes empties the file.
TEST_F(FileQuestionTest, SFileCreateAsksBeforeReplacing) {
  tef::testing::ModalAnswers answers;
  answers.Next<TDMessages>([](TDMessages* w) { Click(w, "btNoWatch"); });
  EXPECT_RAISES(SFile(kName, ZFileMode::kCreate), ZError, kSFileRefused);
  EXPECT_EQ(dir_.ReadFile("old.dat"), "old");

  std::string question;
  answers.Next<TDMessages>([&question](TDMessages* w) {
    question = FromQt(w->accessibleDescription());
    Click(w, "btYes");
  });
  { SFile file(kName, ZFileMode::kCreate); }
  EXPECT_EQ(dir_.ReadFile("old.dat"), "");
  // The question in the window's accessible description names the file.
  EXPECT_NE(question.find(kName), std::string::npos) << question;
}

// kWriteNew asks through the built dialog instead: Btn1 makes Open fail and keeps the file, Btn2
// opens and empties it.
TEST_F(FileQuestionTest, TFLBaseWriteNewAsksThroughTheBuiltWindow) {
  tef::testing::ModalAnswers answers;
  answers.Next<QDialog>([](QDialog* w) { Click(w, "Btn1"); });
  TFLBase kept;
  EXPECT_FALSE(kept.Open(kName, 0, EFileMode::kWriteNew));
  EXPECT_EQ(dir_.ReadFile("old.dat"), "old");

  answers.Next<QDialog>([](QDialog* w) { Click(w, "Btn2"); });
  TFLBase replaced;
  EXPECT_TRUE(replaced.Open(kName, 0, EFileMode::kWriteNew));
  // Closed before the contents are read back.
  replaced.Close();
  EXPECT_EQ(dir_.ReadFile("old.dat"), "");
}

}  // namespace
}  // namespace tef::ui
