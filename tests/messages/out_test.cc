/*
 * Exercises the message layer through a RecordingPresenter, which while alive captures each shown
 * message (kind, text, alarm and view flags, report names) and each built dialog, and supplies
 * canned answers to questions. Message numbers are looked up in a range per kind: the missing-text
 * fallback names question 5 as №2005 and warning 2147483647 as a wrapped number, so warnings and
 * questions are offset before lookup. Error-raising helpers are checked with RaisesWithHelp, which
 * also demands that the ZError carry the number as its help context. QueryDeleteFileTest runs in a
 * temporary current folder so relative file names reach a scratch file.
 */
#include "messages/out.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/cp1251.h"
#include "platform/error.h"
#include "tests/support/raises.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using testing::RecordingPresenter;

// Fallback text for number 99 in the code page; it has no trailing space, and OutUnDefError output
// is matched as this prefix plus what follows it.
const std::string kMissing99 = "Ошибка. Текст сообщения №99 отсутствует в ресурсах программы"_w;

// Success when f raises ZError of number and text whose help context is that
// number and whose message is that text.
::testing::AssertionResult RaisesWithHelp(const std::function<void()>& f, int number,
                                          const std::string& text) {
  std::optional<ZError> raised;
  ::testing::AssertionResult result = testing::Raises<ZError>(f, number, text, &raised);
  // The help-context and message checks run only when Raises reports success, so raised is read
  // only then; a failed Raises is returned unchanged.
  if (result && (raised->HelpContext() != number || raised->Message() != text)) {
    return ::testing::AssertionFailure() << "help context " << raised->HelpContext()
                                         << ", message \"" << raised->Message() << "\"";
  }
  return result;
}

TEST(OutTest, ErrorsAndWarningsUseTheirRange) {
  RecordingPresenter presenter;
  // Error 610 with argument "123" yields the disk-space text with the argument spliced in; warning
  // 600 with an empty argument yields the update text, which ends in a space.
  OutErr("123", 610);
  OutWar("", 600);
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_EQ(presenter.shown()[0].kind, MessageKind::kError);
  EXPECT_EQ(presenter.shown()[0].text, "Нехватает места на диске. Необходимо иметь 123 байт"_w);
  EXPECT_FALSE(presenter.shown()[0].alarm);
  EXPECT_FALSE(presenter.shown()[0].view);
  EXPECT_EQ(presenter.shown()[1].kind, MessageKind::kWarning);
  EXPECT_EQ(presenter.shown()[1].text, "Обновление успешно выполнено "_w);
}

TEST(OutTest, SilentErrorShowsNothing) {
  RecordingPresenter presenter;
  // Number 999 is suppressed in all three error forms, the ZError and log variants included.
  OutErr("x", 999);
  OutErr(ZError("x", 999));
  OutErrLog("x", 999, "e.prt", "w.prt");
  EXPECT_TRUE(presenter.shown().empty());
}

TEST(OutTest, ErrorObjectShowsItsTextAndNumber) {
  RecordingPresenter presenter;
  // For number 0 with a path, the shown text is the object's text after a single space.
  OutErr(ZError("C:\\A.DAT", 0));
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text, " C:\\A.DAT");
}

TEST(OutTest, LogFormsOfferTheReports) {
  RecordingPresenter presenter;
  // Each log form sets view and passes both report names through as given, empty ones included.
  OutErrLog("", 607, "err.prt", "war.prt");
  OutWarLog("", 600, "err.prt", "");
  OutSelLog("", 0, "", "war.prt");
  ASSERT_EQ(presenter.shown().size(), 3u);
  const MessageKind kinds[] = {MessageKind::kError, MessageKind::kWarning, MessageKind::kQuestion};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(presenter.shown()[i].kind, kinds[i]) << "message " << i;
    EXPECT_TRUE(presenter.shown()[i].view) << "message " << i;
  }
  EXPECT_EQ(presenter.shown()[0].errors_report, "err.prt");
  EXPECT_EQ(presenter.shown()[0].warnings_report, "war.prt");
  EXPECT_EQ(presenter.shown()[1].warnings_report, "");
  EXPECT_EQ(presenter.shown()[2].errors_report, "");
}

TEST(OutTest, QuestionsAreTrueOnlyForYes) {
  RecordingPresenter presenter;
  // Only a modal result of yes counts: {0, true} with the box ticked and {2, false} both give
  // false.
  presenter.SetNextAnswerYes();
  EXPECT_TRUE(OutSel("", 5));
  presenter.SetNextAnswer({0, true});
  EXPECT_FALSE(OutSel("", 5));
  presenter.SetNextAnswer({2, false});
  EXPECT_FALSE(OutSelLog("", 5, "a", "b"));
  presenter.SetNextAnswerYes();
  EXPECT_TRUE(OutSelRepeat("", 5));
  ASSERT_EQ(presenter.shown().size(), 4u);
  // Question 5 has no text, so the fallback names 5 + 2000 = 2005.
  EXPECT_EQ(presenter.shown()[0].text,
            "Ошибка. Текст сообщения №2005 отсутствует в ресурсах программы "_w);
  EXPECT_FALSE(presenter.shown()[0].alarm);
  // OutSelRepeat is a question like OutSel but raises the alarm flag.
  EXPECT_EQ(presenter.shown()[3].kind, MessageKind::kQuestion);
  EXPECT_TRUE(presenter.shown()[3].alarm);
}

TEST(OutTest, RangeOffsetsWrapInsteadOfOverflowing) {
  RecordingPresenter presenter;
  // 2147483647 + 1000 wraps to -2147482649 in 32 bits, and that wrapped number is what the
  // fallback names.
  OutWar("", 2147483647);
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text,
            "Ошибка. Текст сообщения №-2147482649 отсутствует в ресурсах программы "_w);
}

TEST(OutTest, MRestNoReportsAnswerAndBox) {
  struct Case {
    MessageAnswer answer;
    int expected;
  };
  // The expected result is 1 for a yes plus 2 for a ticked box, e.g. kModalYes with the box ticked
  // gives 3; the "$" in the text is shown as written.
  const Case cases[] = {
      {{0, false}, 0}, {{kModalYes, false}, 1}, {{0, true}, 2}, {{kModalYes, true}, 3}};
  for (const Case& c : cases) {
    RecordingPresenter presenter;
    presenter.SetNextAnswer(c.answer);
    EXPECT_EQ(MRestNo("a $ b"), c.expected)
        << "modal result " << c.answer.modal_result << ", ticked " << c.answer.ask_ticked;
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].kind, MessageKind::kQuestionWithAsk);
    EXPECT_EQ(presenter.shown()[0].text, "a $ b");
  }
}

TEST(OutTest, SetErrorRaises) {
  EXPECT_TRUE(RaisesWithHelp([] { SetError("name", 17); }, 17, "name"));
}

TEST(OutTest, OutSystemErrorDescribesTheLastError) {
  const std::string text5 = platform::SystemErrorText(5);
  ASSERT_FALSE(text5.empty());
  platform::SetLastError(5);
  // The text is the reason followed by the code as eight hex digits in "[Win=...]"; with a name it
  // becomes name#(reason[Win=...]); each call raises with help context 99.
  EXPECT_TRUE(RaisesWithHelp([] { OutSystemError(""); }, 99, text5 + "[Win=00000005]"));
  platform::SetLastError(5);
  EXPECT_TRUE(
      RaisesWithHelp([] { OutSystemError("C:\\X"); }, 99, "C:\\X#(" + text5 + "[Win=00000005])"));
  // 0x2A shows as 0000002A: hex digits are upper case and zero-padded to eight.
  platform::SetLastError(0x2A);
  EXPECT_TRUE(RaisesWithHelp([] { OutSystemError(""); }, 99,
                             platform::SystemErrorText(0x2A) + "[Win=0000002A]"));
  // Even code 0 is reported with its text rather than left out.
  platform::SetLastError(0);
  EXPECT_TRUE(RaisesWithHelp([] { OutSystemError(""); }, 99,
                             platform::SystemErrorText(0) + "[Win=00000000]"));
}

TEST(OutTest, OutUnDefErrorShowsTheLastErrorWhenThereIsOne) {
  RecordingPresenter presenter;
  // With no last error only "## step" is appended; a nonzero error adds "#(reason)" without the
  // [Win=...] code.
  platform::SetLastError(0);
  OutUnDefError("step");
  platform::SetLastError(5);
  OutUnDefError("step");
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_EQ(presenter.shown()[0].kind, MessageKind::kError);
  EXPECT_EQ(presenter.shown()[0].text, kMissing99 + "## step");
  EXPECT_EQ(presenter.shown()[1].text,
            kMissing99 + "## step#(" + platform::SystemErrorText(5) + ")");
}

// With no RecordingPresenter, the default presenter writes each message as UTF-8 plus a newline to
// stderr and answers every question no, so MRestNo gives 0 and QueryDeleteFile false.
TEST(OutTest, DefaultPresenterWritesUtf8AndAnswersNo) {
  ::testing::internal::CaptureStderr();
  const bool answer = OutSel("", 5);
  const int rest = MRestNo("Да"_w);
  const bool replace = QueryDeleteFile("a", false, elg_Rus);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(answer);
  EXPECT_EQ(rest, 0);
  EXPECT_FALSE(replace);
  EXPECT_EQ(written,
            "Ошибка. Текст сообщения №2005 отсутствует в ресурсах программы \n"
            "Да\n"
            "Файл a уже существует. #Перекрывать ?\n");
}

// QueryDeleteFile works on a file in a temporary current folder.
class QueryDeleteFileTest : public ::testing::Test {
 protected:
  // The TempDir member exists before SetUp, which enters it so names such as old.txt resolve
  // there; TearDown restores the saved folder before the TempDir is destroyed.
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    dir_.WriteFile("old.txt", "data");
  }
  void TearDown() override { std::filesystem::current_path(saved_); }
  bool Exists() const { return std::filesystem::exists(dir_.path() / "old.txt"); }

  testing::TempDir dir_;
  std::filesystem::path saved_;
  // Alive for the whole fixture, so every QueryDeleteFile call below is recorded and answered from
  // it.
  RecordingPresenter presenter_;
};

TEST_F(QueryDeleteFileTest, YesWithFlagDeletesTheFile) {
  // A yes with the delete flag removes the file; the dialog is built as window type 3 in the
  // requested language.
  presenter_.SetNextBuiltResult(kBuiltYes);
  EXPECT_TRUE(QueryDeleteFile("old.txt", true, elg_Rus));
  EXPECT_FALSE(Exists());
  ASSERT_EQ(presenter_.built().size(), 1u);
  EXPECT_EQ(presenter_.built()[0].window_type, 3);
  EXPECT_EQ(presenter_.built()[0].language, TAGELangType::kRussian);
  EXPECT_EQ(presenter_.built()[0].text, "Файл old.txt уже существует. #Перекрывать ?"_w);
}

TEST_F(QueryDeleteFileTest, YesWithoutFlagKeepsTheFile) {
  presenter_.SetNextBuiltResult(kBuiltYes);
  // Yes without the flag still returns true but leaves the file; elg_Ukr maps to kUkrainian.
  EXPECT_TRUE(QueryDeleteFile("old.txt", false, elg_Ukr));
  EXPECT_TRUE(Exists());
  ASSERT_EQ(presenter_.built().size(), 1u);
  EXPECT_EQ(presenter_.built()[0].language, TAGELangType::kUkrainian);
}

TEST_F(QueryDeleteFileTest, NoOrViewKeepsTheFile) {
  // Both a no and a view answer return false and keep the file even with the delete flag set;
  // elg_End is accepted as the language.
  for (const int result : {kBuiltNo, kBuiltView}) {
    presenter_.SetNextBuiltResult(result);
    EXPECT_FALSE(QueryDeleteFile("old.txt", true, elg_End)) << "result " << result;
    EXPECT_TRUE(Exists()) << "result " << result;
  }
}

TEST_F(QueryDeleteFileTest, NameWithPlaceholderIsShownWhole) {
  // A "$" in the file name is not taken as a placeholder: the name appears whole in the question.
  QueryDeleteFile("a$b.txt", true, elg_Rus);
  ASSERT_EQ(presenter_.built().size(), 1u);
  EXPECT_EQ(presenter_.built()[0].text, "Файл a$b.txt уже существует. #Перекрывать ?"_w);
}

}  // namespace
}  // namespace tef
