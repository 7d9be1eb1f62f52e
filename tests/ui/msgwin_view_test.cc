// The view button of the message window and the report viewer it opens.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "messages/lang.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "tests/support/modal_answers.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/msgwin_test_util.h"
#include "ui/message_window.h"
#include "ui/tz_ml_button.h"
#include "ui/view_prt.h"

namespace tef::ui {
namespace {

using testing::Child;
using testing::Click;

class MessageViewTest : public testing::WindowPresenterTest {
 protected:
  MessageViewTest() : drives_("C=fixed:" + dir_.host()) {
    dir_.WriteFile("err.txt", "Ошибка 1\r\n"_w);
    dir_.WriteFile("war.txt", "Неточность 1\r\n"_w);
  }

  tef::testing::TempDir dir_;
  tef::testing::ScopedDrives drives_;
};

// Clicks the view button, expects the viewer with the two reports and
// closes the viewer, then the message window.
void ViewThenClose(tef::testing::ModalAnswers& answers, const char* view_button,
                   const char* close_button, bool* viewed) {
  answers
      .Next<TDMessages>([=](TDMessages* message) {
        auto* view = Child<TZMLButton>(message, view_button);
        EXPECT_TRUE(view->isVisible());
        view->click();
      })
      .Next<TViewPrt>([=](TViewPrt* viewer) {
        *viewed = true;
        EXPECT_EQ(viewer->GErrReport(), "C:\\err.txt");
        EXPECT_EQ(viewer->GWarReport(), "C:\\war.txt");
        viewer->close();
      })
      .Next<TDMessages>([=](TDMessages* message) { Click(message, close_button); });
}

TEST_F(MessageViewTest, ErrorViewButtonOpensTheViewer) {
  bool viewed = false;
  tef::testing::ModalAnswers answers;
  ViewThenClose(answers, "btNoWatch", "btWatchExit", &viewed);
  OutErrLog("Есть ошибки"_w, 0, "C:\\err.txt", "C:\\war.txt");
  EXPECT_TRUE(viewed);
}

TEST_F(MessageViewTest, QuestionViewButtonOpensTheViewerAndTheAnswerStaysOpen) {
  bool viewed = false;
  tef::testing::ModalAnswers answers;
  ViewThenClose(answers, "btWatchExit", "btYes", &viewed);
  EXPECT_TRUE(OutSelLog("Продолжить?"_w, 0, "C:\\err.txt", "C:\\war.txt"));
  EXPECT_TRUE(viewed);
}

TEST_F(MessageViewTest, MissingReportGivesANoteInsteadOfTheViewer) {
  struct Case {
    const char* errors;
    const char* warnings;
  };
  for (const Case& c :
       {Case{"C:\\none.txt", "C:\\war.txt"}, Case{"C:\\err.txt", "C:\\none.txt"}, Case{"", ""}}) {
    std::string note;
    tef::testing::ModalAnswers answers;
    answers.Next<TDMessages>([](TDMessages* message) { Click(message, "btNoWatch"); })
        .Next<QMessageBox>([&note](QMessageBox* box) {
          note = FromQt(box->text());
          box->accept();
        })
        .Next<TDMessages>([](TDMessages* message) { Click(message, "btWatchExit"); });
    OutWarLog("x", 0, c.errors, c.warnings);
    EXPECT_EQ(note, "Нет информации для просмотра !"_w) << c.errors << " " << c.warnings;
  }
}

}  // namespace
}  // namespace tef::ui
