/*
 * Checks TViewPrt, the report viewer. It reads an errors report and a warnings report from drive C
 * and shows one at a time in the "LTxt" edit, under a title line built from the path. The kErr and
 * kWar buttons switch between the two reports when both are named. A missing file makes StartView
 * raise ZError. When the viewer is shown, the same failure is reported through the message
 * presenter and the viewer stays open. ViewReports shows the viewer maximized and modal until
 * Button1 closes it.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextCursor>
#include <optional>

#include "messages/creat_msg.h"
#include "messages/errors.h"
#include "messages/lang.h"
#include "platform/cp1251.h"
#include "tests/support/modal_answers.h"
#include "tests/support/raises.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/scoped_language.h"
#include "tests/support/temp_dir.h"
#include "ui/qt_text.h"
#include "ui/tz_ml_button.h"
#include "ui/view_prt.h"

namespace tef::ui {
namespace {

using namespace tef::literals;

// These are the paths as seen through the drive table; the fixture writes the files under "Отчет/"
// in the temporary folder.
constexpr const char* kErrors = "C:\\Отчет\\errors.txt"_w;
constexpr const char* kWarnings = "C:\\Отчет\\warnings.txt"_w;

// Two report files, Windows-1251 text with CR LF line ends, on drive C of a
// temporary drive table; the viewer in Russian.
class ViewerTest : public ::testing::Test {
 protected:
  ViewerTest() : drives_("C=fixed:" + dir_.host()) {
    dir_.WriteFile("Отчет/errors.txt", "Ошибка в строке 12\r\nНеверный код\r\n"_w);
    dir_.WriteFile("Отчет/warnings.txt", "Неточность: пустое поле\r\n"_w);
    // Selector 1 gives the Russian title, as TitleFollowsTheLanguageSelector shows.
    SetLanguageSelector(1);
  }

  static std::string Shown(TViewPrt& viewer) {
    // The shown text has '\n' where the file has CR LF, and its first line is the title.
    return FromQt(viewer.findChild<QPlainTextEdit*>("LTxt")->toPlainText());
  }
  static TZMLButton* Button(TViewPrt& viewer, const char* name) {
    return viewer.findChild<TZMLButton*>(name);
  }

  testing::TempDir dir_;
  testing::ScopedDrives drives_;
  testing::RecordingPresenter presenter_;
  const tef::testing::ScopedLanguage russian_{elg_Rus};
};

TEST_F(ViewerTest, OpensOnErrorsReportAndSwitches) {
  TViewPrt viewer;
  viewer.SetReports(std::string(kErrors), std::string(kWarnings));
  viewer.show();
  const std::string errors_title = TViewPrt::Title(std::string(kErrors));
  // With both reports named, the viewer opens on the errors report, and the cursor starts at the
  // top of the text.
  EXPECT_EQ(Shown(viewer), errors_title + "\nОшибка в строке 12\nНеверный код\n"_w);
  EXPECT_EQ(FromQt(viewer.windowTitle()), errors_title);
  EXPECT_EQ(viewer.findChild<QPlainTextEdit*>("LTxt")->textCursor().position(), 0);
  ASSERT_TRUE(Button(viewer, "kWar")->isVisible());
  ASSERT_TRUE(Button(viewer, "kErr")->isVisible());
  EXPECT_EQ(Button(viewer, "kWar")->RCaption(), "Неточности"_w);

  Button(viewer, "kWar")->click();
  EXPECT_EQ(Shown(viewer),
            TViewPrt::Title(std::string(kWarnings)) + "\nНеточность: пустое поле\n"_w);
  EXPECT_EQ(FromQt(viewer.windowTitle()), TViewPrt::Title(std::string(kWarnings)));

  Button(viewer, "kErr")->click();
  EXPECT_EQ(Shown(viewer), errors_title + "\nОшибка в строке 12\nНеверный код\n"_w);
  EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(ViewerTest, OneReportHidesTheSwitchButtons) {
  struct Case {
    const char* errors;
    const char* warnings;
    const char* shown;
  };
  // With only one report named, both switch buttons are hidden and the viewer shows the report
  // that is present.
  for (const Case& c : {Case{kErrors, "", kErrors}, Case{"", kWarnings, kWarnings}}) {
    TViewPrt viewer;
    viewer.SetReports(std::string(c.errors), std::string(c.warnings));
    viewer.show();
    EXPECT_FALSE(Button(viewer, "kWar")->isVisible()) << c.errors << c.warnings;
    EXPECT_FALSE(Button(viewer, "kErr")->isVisible()) << c.errors << c.warnings;
    EXPECT_EQ(FromQt(viewer.windowTitle()), TViewPrt::Title(std::string(c.shown)));
  }
}

TEST_F(ViewerTest, TitleFollowsTheLanguageSelector) {
  SetLanguageSelector(1);
  // Only the language word changes between selectors 1 and 0; the product prefix and the path stay
  // the same.
  EXPECT_EQ(TViewPrt::Title("C:\\A.TXT"), "ТЭФ-5 (5-2.9.0)       Просмотр файла C:\\A.TXT"_w);
  SetLanguageSelector(0);
  EXPECT_EQ(TViewPrt::Title("C:\\A.TXT"), "ТЭФ-5 (5-2.9.0)       Перегляд файла C:\\A.TXT"_w);
}

TEST_F(ViewerTest, MissingReportRaisesAndShowsTitleAlone) {
  TViewPrt viewer;
  const std::string missing = "C:\\нет.txt"_w;
  std::optional<ZError> error;
  // Raises checks that StartView raises ZError with kSystemErrorMessage, and keeps the error so
  // its text can be checked for the missing path.
  ASSERT_TRUE(tef::testing::Raises<ZError>([&] { viewer.StartView(missing); }, kSystemErrorMessage,
                                           std::nullopt, &error));
  EXPECT_NE(error->Text().find(missing), std::string::npos) << error->Text();
  // After the failure the edit holds the title line alone.
  EXPECT_EQ(Shown(viewer), TViewPrt::Title(missing) + "\n");
}

TEST_F(ViewerTest, MissingReportOnShowIsReportedAndTheViewerStays) {
  TViewPrt viewer;
  viewer.SetReports("C:\\нет.txt"_w, std::string(kWarnings));
  viewer.show();
  // On show, the missing errors report is reported once through the presenter instead of raising.
  // The viewer stays up, and the warnings report can still be opened.
  ASSERT_EQ(presenter_.shown().size(), 1u);
  EXPECT_NE(presenter_.shown()[0].text.find("C:\\нет.txt"_w), std::string::npos)
      << presenter_.shown()[0].text;
  EXPECT_TRUE(viewer.isVisible());
  Button(viewer, "kWar")->click();
  EXPECT_EQ(Shown(viewer),
            TViewPrt::Title(std::string(kWarnings)) + "\nНеточность: пустое поле\n"_w);
}

TEST_F(ViewerTest, ViewReportsShowsModallyUntilExit) {
  testing::ModalAnswers answers;
  answers.RejectUnanswered();
  std::string shown;
  // ViewReports blocks in the modal loop, so the answer reads the viewer's text and then clicks
  // Button1 to close it and let the call return.
  answers.Next<QWidget>([&](QWidget* modal) {
    auto* viewer = qobject_cast<TViewPrt*>(modal);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isMaximized());
    shown = Shown(*viewer);
    Button(*viewer, "Button1")->click();
  });
  ViewReports(std::string(kErrors), std::string(kWarnings));
  EXPECT_EQ(shown,
            TViewPrt::Title(std::string(kErrors)) + "\nОшибка в строке 12\nНеверный код\n"_w);
  EXPECT_EQ(answers.unanswered(), 0);
}

}  // namespace
}  // namespace tef::ui
