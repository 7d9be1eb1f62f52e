/*
 * Checks TTEFSaveOpen, a pair of Qt file dialogs, one to open and one to save, working in the
 * program's drive-letter paths. It keeps separate open and save folders, turns "description|masks"
 * filters into Qt name filters, and checks the names the user chooses. Each test queues one answer
 * per expected modal dialog with ModalAnswers; an answer usually types a name and presses accept.
 * Messages are recorded by a RecordingPresenter, and tests expect unanswered() to be zero.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "base/real_name.h"
#include "messages/creat_msg.h"
#include "messages/errors.h"
#include "messages/presenter.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "tests/support/modal_answers.h"
#include "tests/support/raises.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"
#include "ui/qt_text.h"
#include "ui/tef_save_open.h"

namespace tef::ui {
namespace {

using namespace tef::literals;

// Drive C of a temporary drive table holds the start folder "C:\Данные\".
class SaveOpenTest : public ::testing::Test {
 protected:
  // dir_ is declared before drives_, so it already exists when drives_ is built from dir_.host();
  // the files then appear under "C:\Данные\".
  SaveOpenTest() : drives_("C=fixed:" + dir_.host()) {
    dir_.WriteFile("Данные/OLD.TXT", "old");
    dir_.WriteFile("Данные/Архив/A.TXT", "a");
    dir_.WriteFile("Данные/Архив/B.TXT", "b");
  }

  // Presses the dialog's accept button ("Сохранить" or "Открыть").
  static void PressAccept(QFileDialog* dialog) {
    // The accept button is found by its role, because its text differs between saving and opening.
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* button : buttons->buttons()) {
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
        button->click();
        return;
      }
    }
    FAIL() << "no accept button";
  }

  // Types text into the dialog's file name box, as a user would.
  static void Type(QFileDialog* dialog, const QString& text) {
    // The name box is found by the object name Qt gives it inside its own non-native dialog, which
    // DefaultsOfTheProduct shows the save dialog uses.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
  }

  // An action that types name into the dialog and presses its accept button.
  static std::function<void(QWidget*)> Choose(const std::string& name) {
    return [name](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      Type(dialog, ToQt(name));
      PressAccept(dialog);
    };
  }

  testing::TempDir dir_;
  testing::ScopedDrives drives_;
  testing::RecordingPresenter presenter_;
  // The start folder ends in a backslash, so an expected path is simply start_ + name.
  const std::string start_ = "C:\\Данные\\"_w;
};

TEST_F(SaveOpenTest, DefaultsOfTheProduct) {
  TTEFSaveOpen dialogs(start_);
  EXPECT_EQ(FromQt(dialogs.OpenDlg()->windowTitle()), "Открыть файл"_w);
  EXPECT_EQ(FromQt(dialogs.SaveDlg()->windowTitle()), "Сохранить файл как"_w);
  // The product's default "Все файлы (*.*)" becomes a single Qt filter with its masks appended in
  // parentheses.
  const QStringList filters{ToQt("Все файлы (*.*) (*)"_w)};
  EXPECT_EQ(dialogs.OpenDlg()->nameFilters(), filters);
  EXPECT_EQ(dialogs.SaveDlg()->nameFilters(), filters);
  EXPECT_TRUE(dialogs.SaveDlg()->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialogs.GOpenDir(), start_);
  EXPECT_EQ(dialogs.GSaveDir(), start_);

  // The masks after '|' are split at ';' and joined by spaces in parentheses, giving "Отчеты
  // (*.txt) (*.txt *.log)". An empty filter restores the default.
  dialogs.SyncFilter("Отчеты (*.txt)|*.txt;*.log"_w);
  EXPECT_EQ(dialogs.OpenDlg()->nameFilters(), QStringList{ToQt("Отчеты (*.txt) (*.txt *.log)"_w)});
  dialogs.SyncFilter("");
  EXPECT_EQ(dialogs.OpenDlg()->nameFilters(), filters);
}

TEST_F(SaveOpenTest, StartFolderDefaultsToTheDataAlias) {
  // The alias exists only while the dialogs are built. The constructor takes the start folder from
  // DATA, and without the alias it raises ZError.
  RegisterAlias("DATA", start_);
  TTEFSaveOpen dialogs;
  ClearAliases();
  EXPECT_EQ(dialogs.GSaveDir(), start_);
  EXPECT_RAISES(TTEFSaveOpen{}, ZError, testing::kAnyNumber);
}

TEST_F(SaveOpenTest, SaveRefusesForbiddenNamesAndKeepsAsking) {
  struct Case {
    const char* name;
    bool set_start;
    bool refused;
  };
  // A name with ';' is refused in both cases shown. "ОТЧЕТ_1.TXT" is refused with false in the
  // second field and accepted with true. A name with a blank is accepted.
  const Case cases[] = {
      {"ОТЧЕТ;1.TXT"_w, true, true},
      {"ОТЧЕТ_1.TXT"_w, false, true},
      {"ОТЧЕТ_1.TXT"_w, true, false},
      {"ОТЧЕТ 1.TXT"_w, false, false},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    TTEFSaveOpen dialogs(start_);
    testing::RecordingPresenter presenter;
    testing::ModalAnswers answers;
    answers.RejectUnanswered();
    answers.Next<QWidget>(Choose(name));
    // After a refusal, one message naming the file is shown and the dialog opens again, and
    // GOOD.TXT is then accepted.
    if (c.refused) answers.Next<QWidget>(Choose("GOOD.TXT"));
    ASSERT_TRUE(dialogs.SaveDialog("", c.set_start, "")) << c.name;
    EXPECT_EQ(answers.unanswered(), 0) << c.name;
    if (c.refused) {
      ASSERT_EQ(presenter.shown().size(), 1u) << c.name;
      EXPECT_NE(presenter.shown()[0].text.find("ОТЧЕТ"_w), std::string::npos)
          << presenter.shown()[0].text;
      EXPECT_EQ(dialogs.GetSaveFileName(), start_ + "GOOD.TXT") << c.name;
    } else {
      EXPECT_TRUE(presenter.shown().empty()) << c.name;
      EXPECT_EQ(dialogs.GetSaveFileName(), start_ + name) << c.name;
    }
  }
}

TEST_F(SaveOpenTest, ReplacingAnExistingFileMustBeConfirmed) {
  TTEFSaveOpen dialogs(start_);
  testing::ModalAnswers answers;
  answers.RejectUnanswered();
  answers.Next<QWidget>(Choose("OLD.TXT"));
  answers.Next<QWidget>(Choose("OLD.TXT"));
  // The first answer to the replace question is empty, not yes, so the dialog opens again. The
  // second answer is yes, which accepts OLD.TXT, so two questions are shown in all.
  presenter_.SetNextAnswer({});
  presenter_.SetNextAnswerYes();
  ASSERT_TRUE(dialogs.SaveDialog("", "NEW.TXT"));
  EXPECT_EQ(answers.unanswered(), 0);
  // Question 1 of the catalogue through OutSel, naming the file.
  ASSERT_EQ(presenter_.shown().size(), 2u);
  EXPECT_EQ(presenter_.shown()[0].kind, MessageKind::kQuestion);
  EXPECT_EQ(presenter_.shown()[0].text, creat_msg(start_ + "OLD.TXT", 2001));
  EXPECT_TRUE(presenter_.built().empty());
  EXPECT_EQ(dialogs.GetSaveFileName(), start_ + "OLD.TXT");
  EXPECT_EQ(dialogs.GetSaveSName(), "OLD.TXT");
}

TEST_F(SaveOpenTest, NameWithoutExtensionTakesTheFilterExtension) {
  struct Case {
    const char* filter;
    const char* typed;
    const char* saved;
  };
  // A typed name without an extension takes ".txt" from the filter's mask. A typed extension stays
  // as it is. With no filter, nothing is added.
  const Case cases[] = {
      {"Отчеты (*.txt)|*.txt"_w, "REPORT", "REPORT.txt"},
      {"Отчеты (*.txt)|*.txt"_w, "REPORT.LOG", "REPORT.LOG"},
      {"", "REPORT", "REPORT"},
  };
  for (const Case& c : cases) {
    TTEFSaveOpen dialogs(start_);
    testing::ModalAnswers answers;
    answers.RejectUnanswered();
    answers.Next<QWidget>(Choose(c.typed));
    ASSERT_TRUE(dialogs.SaveDialog(c.filter, "")) << c.typed;
    EXPECT_EQ(dialogs.GetSaveFileName(), start_ + c.saved) << c.typed;
  }
}

TEST_F(SaveOpenTest, StartFolderFollowsTheUserAndCurrentFolderStays) {
  // The host's current folder is recorded so the test can show that moving around in the dialog
  // leaves it unchanged.
  const std::string current = platform::CurrentHostFolder();
  TTEFSaveOpen dialogs(start_);
  testing::ModalAnswers answers;
  answers.RejectUnanswered();
  answers.Next<QWidget>([this](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    // Moving the dialog to Архив makes the save folder follow to "C:\Данные\Архив\", while the
    // open folder stays at the start.
    dialog->setDirectory(QString::fromStdString(dir_.host("Данные/Архив")));
    Type(dialog, QStringLiteral("C.TXT"));
    PressAccept(dialog);
  });
  ASSERT_TRUE(dialogs.SaveDialog("", ""));
  EXPECT_EQ(dialogs.GetSaveFileName(), start_ + "Архив\\C.TXT"_w);
  EXPECT_EQ(dialogs.GSaveDir(), start_ + "Архив\\"_w);
  EXPECT_EQ(dialogs.GOpenDir(), start_);
  EXPECT_EQ(platform::CurrentHostFolder(), current);
}

TEST_F(SaveOpenTest, CancelChoosesNothing) {
  TTEFSaveOpen dialogs(start_);
  testing::ModalAnswers answers;
  answers.RejectUnanswered();
  answers.Next<QWidget>([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  // A rejected dialog returns false, leaves the file name empty and keeps the save folder.
  EXPECT_FALSE(dialogs.SaveDialog("", "A.TXT"));
  EXPECT_EQ(dialogs.GetSaveFileName(), "");
  EXPECT_EQ(dialogs.GSaveDir(), start_);
}

TEST_F(SaveOpenTest, OpenOneOrSeveralFiles) {
  TTEFSaveOpen dialogs(start_);
  // The open folder is set to Архив, so the names chosen below resolve inside it.
  dialogs.SetInitialDir(start_ + "Архив"_w, start_);
  {
    testing::ModalAnswers answers;
    answers.RejectUnanswered();
    answers.Next<QWidget>(Choose("A.TXT"));
    ASSERT_TRUE(dialogs.OpenDialog(""));
    EXPECT_EQ(dialogs.GetOpenFileName(), start_ + "Архив\\A.TXT"_w);
  }
  {
    testing::ModalAnswers answers;
    answers.RejectUnanswered();
    QString title;
    answers.Next<QWidget>([&title](QWidget* modal) {
      title = modal->windowTitle();
      // Quoted names separated by a blank select several files at once in Qt's dialog.
      Choose("\"A.TXT\" \"B.TXT\"")(modal);
    });
    ASSERT_TRUE(dialogs.OpenMulti("Тексты (*.txt)|*.TXT"_w));
    EXPECT_EQ(FromQt(title), "Выбор группы файлов"_w);
    const std::vector<std::string> expected{start_ + "Архив\\A.TXT"_w, start_ + "Архив\\B.TXT"_w};
    EXPECT_EQ(dialogs.GetOpenFileNames(), expected);
  }
  // OpenMulti's title stays on the open dialog until SyncFilter resets it.
  EXPECT_EQ(FromQt(dialogs.OpenDlg()->windowTitle()), "Выбор группы файлов"_w);
  dialogs.SyncFilter("");
  EXPECT_EQ(FromQt(dialogs.OpenDlg()->windowTitle()), "Открыть файл"_w);
}

TEST_F(SaveOpenTest, ChangeOutDirLastsUntilRestored) {
  TTEFSaveOpen dialogs(start_);
  // The changed save folder gains a trailing backslash, and RestoreOutDir goes back to the start
  // folder.
  dialogs.ChangeOutDir(start_ + "Архив"_w);
  EXPECT_EQ(dialogs.GSaveDir(), start_ + "Архив\\"_w);
  dialogs.RestoreOutDir();
  EXPECT_EQ(dialogs.GSaveDir(), start_);
}

}  // namespace
}  // namespace tef::ui
