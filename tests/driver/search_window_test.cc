// The automatic search as a person meets it: the progress window walking
// the drives of a TEF_DRIVES table of temporary folders, then the choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <string>
#include <vector>

#include "driver/search_installations.h"
#include "driver/search_progress.h"
#include "driver/search_select.h"
#include "messages/creat_msg.h"
#include "platform/cp1251.h"
#include "tests/support/modal_answers.h"
#include "tests/support/press_key.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/search_installations.h"
#include "tests/support/temp_dir.h"
#include "ui/qt_text.h"
#include "ui/tz_label.h"
#include "update/find_installations.h"

namespace tef {
namespace {

using testing::InstallationSpec;
using testing::ModalAnswers;
using testing::ProgressSpy;
using testing::RecordingPresenter;
using testing::ScopedDrives;
using testing::TempDir;
using testing::WriteInstallation;

// The object name handed to answers.Saw. The tests check it both ways: false where one candidate
// or none must skip the choice window, true where the choice must come up.
constexpr char kSelect[] = "FormSelectEXE";

// The answer of a person who does not want to choose.
void PressCancel(TFormSelectEXE* select) { select->SpeedButton2->click(); }

// Each test lays out its drives with UseDrives and its installations with WriteInstallation, then
// runs SearchInstallations. Messages() reads back whatever presenter_ collected. drives_ is
// optional, so a test can reset the table and put in another one.
class SearchWindowTest : public ::testing::Test {
 protected:
  // Drives "L=kind:" of folders named by their letter in lower case.
  void UseDrives(const std::vector<std::pair<char, std::string>>& drives) {
    // Worked example: {{'C', "fixed"}, {'D', "removable"}} gives "C=fixed:<host
    // c>;D=removable:<host d>;", keeping the trailing semicolon.
    std::string table_text;
    for (const auto& [letter, kind] : drives) {
      // This turns an upper-case letter into lower case, so 'C' names folder "c". That matches the
      // "c/..." paths the tests pass to WriteInstallation.
      const std::string folder(1, static_cast<char>(letter - 'A' + 'a'));
      // The drive's root folder exists even when no installation is written under it, so the drive
      // can still be walked.
      std::filesystem::create_directories(dir_.path() / folder);
      table_text += std::string(1, letter) + "=" + kind + ":" + dir_.host(folder) + ";";
    }
    // emplace destroys any table set before, then puts this one in place for the rest of the test.
    drives_.emplace(table_text);
  }

  // The texts of the messages shown so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const Message& message : presenter_.shown()) texts.push_back(message.text);
    return texts;
  }

  // The single message a search that found no candidate must show. It is composed with the same
  // empty first argument as the search itself, so the texts can be compared exactly.
  static std::vector<std::string> NothingFound() { return {creat_msg("", kMsgNothingFound)}; }

  TempDir dir_;
  std::optional<ScopedDrives> drives_;
  RecordingPresenter presenter_;
};

// PressCancel is queued only as a guard. If the choice window came up anyway, the result would be
// "" and the folder check would fail. One caption means one drive was walked.
TEST_F(SearchWindowTest, OneInstallationIsTakenWithoutTheChoice) {
  UseDrives({{'C', "fixed"}});
  WriteInstallation(dir_, "c/Prog/TEF5");
  ModalAnswers answers;
  answers.Next<TFormSelectEXE>(PressCancel);
  ProgressSpy spy;
  // The installation written at host "c/Prog/TEF5" is reported in drive form as "C:\\Prog\\TEF5".
  EXPECT_EQ(SearchInstallations(nullptr).folder, "C:\\Prog\\TEF5");
  EXPECT_EQ(spy.captions().size(), 1u);
  EXPECT_FALSE(answers.Saw(kSelect));
  EXPECT_TRUE(Messages().empty());
}

// D is written before C, yet the list reads C then D. The order follows the walk over the drives,
// not the order the folders were written.
TEST_F(SearchWindowTest, TwoAreListedInTheOrderFoundWithTheFirstSelected) {
  UseDrives({{'C', "fixed"}, {'D', "fixed"}});
  WriteInstallation(dir_, "d/Second");
  WriteInstallation(dir_, "c/First");
  // The whole search runs once per pick, each time with its own answers. This shows that each
  // listed item can be the one returned.
  for (int pick : {0, 1}) {
    std::vector<std::string> items;
    int checked = -1;
    ModalAnswers answers;
    answers.Next<TFormSelectEXE>([&](TFormSelectEXE* select) {
      for (QRadioButton* item : select->RadioGroup1->findChildren<QRadioButton*>()) {
        // checked takes the index the item is about to get, before it is appended, so 0 means the
        // first item was preselected.
        if (item->isChecked()) checked = static_cast<int>(items.size());
        items.push_back(ui::FromQt(item->text()));
      }
      // Selecting the item by its radio button, then SpeedButton1, confirms the choice.
      select->RadioGroup1->findChildren<QRadioButton*>()[pick]->click();
      select->SpeedButton1->click();
    });
    const std::string chosen = SearchInstallations(nullptr).folder;
    EXPECT_EQ(items, (std::vector<std::string>{"C:\\First", "D:\\Second"}));
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(chosen, items.at(static_cast<std::size_t>(pick))) << "pick " << pick;
    EXPECT_TRUE(answers.Saw(kSelect));
  }
  EXPECT_TRUE(Messages().empty());
}

// Two installations on one drive bring up the choice. Cancelling it returns "" with no message,
// unlike a search that found nothing.
TEST_F(SearchWindowTest, RefusingTheChoiceGivesNothing) {
  UseDrives({{'C', "fixed"}});
  WriteInstallation(dir_, "c/One");
  WriteInstallation(dir_, "c/Two");
  ModalAnswers answers;
  answers.Next<TFormSelectEXE>(PressCancel);
  EXPECT_EQ(SearchInstallations(nullptr).folder, "");
  EXPECT_TRUE(answers.Saw(kSelect));
  EXPECT_TRUE(Messages().empty());
}

// Escape must neither close the choice nor set its result. SpeedButton1 then confirms the
// preselected first item, so the search returns a folder.
TEST_F(SearchWindowTest, EscapeLeavesTheChoiceOpen) {
  UseDrives({{'C', "fixed"}});
  WriteInstallation(dir_, "c/One");
  WriteInstallation(dir_, "c/Two");
  bool open_after_escape = false;
  ModalAnswers answers;
  answers.Next<TFormSelectEXE>([&](TFormSelectEXE* select) {
    testing::PressKey(select, Qt::Key_Escape);
    QApplication::processEvents();
    open_after_escape = select->isVisible() && select->result() == 0;
    select->SpeedButton1->click();
  });
  EXPECT_NE(SearchInstallations(nullptr).folder, "");
  EXPECT_TRUE(open_after_escape);
}

// Only the valid installation of a real fixed drive is offered, so it is
// taken at once: any other one would have brought up the choice.
TEST_F(SearchWindowTest, OffersOnlyValidInstallationsOfRealFixedDrives) {
  // This first table only creates the folders c, d and n. It is replaced below before the search
  // runs.
  UseDrives({{'C', "fixed"}, {'D', "removable"}, {'N', "remote"}});
  WriteInstallation(dir_, "c/Good/Prog");
  WriteInstallation(dir_, "c/Bin", {.program = "Bin/tef.exe"});  // not in EXE
  WriteInstallation(dir_, "c/A");                                // "C:\A": too short a folder
  // Edition 5-2.9.2 is not offered; NoCandidateShowsMessage607 shows this on its own.
  WriteInstallation(dir_, "c/Updated", {.edition = "5-2.9.2"});
  WriteInstallation(dir_, "c/NoAlias", {.alias = false});
  WriteInstallation(dir_, "c/Longer", {.edition = "5-2.9.0x"});
  WriteInstallation(dir_, "d/Removable");
  WriteInstallation(dir_, "n/Remote");
  // A substituted drive standing for a folder no real drive holds.
  WriteInstallation(dir_, "s/Subst");
  // The new table drops N, so "n/Remote" lies on no drive. It adds S as a substituted drive over
  // the "s" folder.
  drives_.reset();
  drives_.emplace("C=fixed:" + dir_.host("c") + ";D=removable:" + dir_.host("d") +
                  ";S=subst:" + dir_.host("s"));
  ModalAnswers answers;
  answers.Next<TFormSelectEXE>(PressCancel);
  ProgressSpy spy;
  EXPECT_EQ(SearchInstallations(nullptr).folder, "C:\\Good\\Prog");
  // Only C gets a caption. The removable D and the substituted S are not walked.
  EXPECT_EQ(spy.captions(), std::vector<std::string>{"Поиск ТЭФ на C:\\"_w});
  EXPECT_FALSE(answers.Saw(kSelect));
  EXPECT_TRUE(Messages().empty());
}

// The record and the program are found even though their names are in upper case here.
TEST_F(SearchWindowTest, FindsAMixedCaseProgramFolder) {
  UseDrives({{'C', "fixed"}});
  WriteInstallation(dir_, "c/Mixed", {.cfg = "cfg/CFG.TEF", .program = "Exe/TEF.EXE"});
  EXPECT_EQ(SearchInstallations(nullptr).folder, "C:\\Mixed");
}

// The removable D is skipped between the two fixed drives, so there are two captions and the
// installation on E is still found.
TEST_F(SearchWindowTest, CaptionNamesEachDriveInTurn) {
  UseDrives({{'C', "fixed"}, {'D', "removable"}, {'E', "fixed"}});
  WriteInstallation(dir_, "e/Prog");
  ProgressSpy spy;
  EXPECT_EQ(SearchInstallations(nullptr).folder, "E:\\Prog");
  EXPECT_EQ(spy.captions(),
            (std::vector<std::string>{"Поиск ТЭФ на C:\\"_w, "Поиск ТЭФ на E:\\"_w}));
}

// cancel_first cancels on the first drive. The result is "" with no 607 message, and with no
// choice, even though C holds an installation.
TEST_F(SearchWindowTest, CancelDuringTheFirstDriveEndsWithoutAMessage) {
  UseDrives({{'C', "fixed"}, {'D', "fixed"}});
  WriteInstallation(dir_, "c/Prog");
  WriteInstallation(dir_, "d/Prog");
  ModalAnswers answers;
  answers.Next<TFormSelectEXE>(PressCancel);
  ProgressSpy spy(/*cancel_first=*/true);
  EXPECT_EQ(SearchInstallations(nullptr).folder, "");
  EXPECT_EQ(spy.captions().size(), 1u);  // drive D was never walked
  EXPECT_FALSE(answers.Saw(kSelect));
  EXPECT_TRUE(Messages().empty());
}

// The only installation is edition 2.9.2, which is no candidate. The search ends with the
// nothing-found message and without the choice.
TEST_F(SearchWindowTest, NoCandidateShowsMessage607) {
  UseDrives({{'C', "fixed"}});
  WriteInstallation(dir_, "c/Updated", {.edition = "5-2.9.2"});
  ModalAnswers answers;
  answers.Next<TFormSelectEXE>(PressCancel);
  EXPECT_EQ(SearchInstallations(nullptr).folder, "");
  EXPECT_EQ(Messages(), NothingFound());
  EXPECT_FALSE(answers.Saw(kSelect));
}

// With no fixed drive there is no progress caption at all, yet the outcome is the same message as
// a search that found nothing.
TEST_F(SearchWindowTest, NoFixedDriveIsASearchThatFoundNothing) {
  UseDrives({{'D', "removable"}});
  WriteInstallation(dir_, "d/Prog");
  ProgressSpy spy;
  EXPECT_EQ(SearchInstallations(nullptr).folder, "");
  EXPECT_TRUE(spy.captions().empty());
  EXPECT_EQ(Messages(), NothingFound());
}

TEST(SearchProgressTest, LayoutAndCursors) {
  TFormSearchIsProgress progress(nullptr);
  EXPECT_EQ(ui::FromQt(progress.windowTitle()), "Поиск..."_w);
  EXPECT_EQ(progress.size(), QSize(210, 86));
  EXPECT_EQ(progress.cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(progress.SpeedButton1->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(progress.SpeedButton1->size(), QSize(200, 33));
  EXPECT_EQ(ui::FromQt(progress.SpeedButton1->text()), "Отмена"_w);
  EXPECT_EQ(progress.Timer1->interval(), 300);
  EXPECT_TRUE(progress.Timer1->isActive());
  const struct {
    ui::TZLabel* label;
    std::string text;
  } labels[] = {{progress.Label1, "Идет поиск установленых"_w},
                {progress.Label2, "программных комплексов ТЭФ-5"_w},
                {progress.Label3, "редакции 2.9.0 и 2.9.1"_w}};
  for (const auto& l : labels) {
    EXPECT_EQ(ui::FromQt(l.label->text()), l.text);
    // The whole line fits, in bold too.
    QFont bold = l.label->font();
    bold.setBold(true);
    // The animation makes each line bold in turn, so every line must still fit its label's width
    // in bold.
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(l.label->text()), l.label->width()) << l.text;
  }
}

TEST(SearchProgressTest, AnimationMakesOneLineBoldInTurn) {
  TFormSearchIsProgress progress(nullptr);
  // Bold lines after each tick; the fourth keeps the third line.
  const std::vector<std::vector<bool>> ticks = {{true, false, false}, {false, true, false},
                                                {false, false, true}, {false, false, true},
                                                {true, false, false}, {false, true, false}};
  // Calling timeout directly steps the animation one tick at a time, without waiting out the 300
  // ms interval.
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    QMetaObject::invokeMethod(progress.Timer1, "timeout");
    const std::vector<bool> bold = {progress.Label1->font().bold(), progress.Label2->font().bold(),
                                    progress.Label3->font().bold()};
    EXPECT_EQ(bold, ticks[i]) << "tick " << i + 1;
  }
}

TEST(SearchSelectTest, GroupIsAsTallAsItsItems) {
  for (int count : {2, 5}) {
    TFormSelectEXE select(nullptr);
    std::vector<std::string> candidates;
    for (int i = 0; i < count; ++i) candidates.push_back("C:\\Prog" + std::to_string(i));
    std::string result = "untouched";
    ModalAnswers answers;
    answers.Next<TFormSelectEXE>([&](TFormSelectEXE* shown) {
      // Worked example: with a font 16 pixels high a line is 18, so 2 items need a group 68 high
      // and 5 items need 122.
      const int line = QFontMetrics(shown->font()).height() + 2;
      EXPECT_EQ(shown->RadioGroup1->height(), count * line + 32) << count;
      EXPECT_EQ(shown->width(), 492) << count;
      EXPECT_EQ(ui::FromQt(shown->windowTitle()), "Выбор обновляемой программы"_w);
      shown->SpeedButton2->click();
    });
    // "untouched" is a sentinel. It shows that SelectFolder leaves its output alone when the
    // choice is cancelled and returns kSelectNone.
    EXPECT_EQ(select.SelectFolder(candidates, &result), kSelectNone);
    EXPECT_EQ(result, "untouched");
  }
}

}  // namespace
}  // namespace tef
