// The message windows' titles follow the language of the installation whose
// configuration record was read last, as the real windows show them.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "messages/lang.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/modal_answers.h"
#include "tests/support/scoped_language.h"
#include "ui/qt_text.h"
#include "ui/window_presenter.h"
#include "update/config_record.h"
#include "update/updater.h"

namespace tef::testing {
namespace {

class LanguageSelectorTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    SetLanguageSelector(0);  // no record read yet
    ui::InstallWindowPresenter();
  }

  // The installation's record with its language byte set to language.
  void SetInstallationLanguage(char language) {
    std::string cfg = CfgFile("5-2.9.0", 0);
    cfg[kCfgLanguage] = language;
    dir_.WriteFile("c/inst/Cfg/cfg.tef", cfg);
  }

  // Shows error 600 through the real window and returns its title (UTF-8).
  static std::string ShownTitle() {
    std::string title;
    ModalAnswers answers;
    answers.Next("DMessages", [&title](QWidget& window) {
      title = Cp1251ToUtf8(ui::FromQt(window.windowTitle()));
      window.close();
    });
    OutErr("", kMsgNoInstallation);
    EXPECT_TRUE(answers.Finished());
    return title;
  }

  ScopedLanguage language_;
};

TEST_F(LanguageSelectorTest, TitlesFollowTheRecordReadLast) {
  MakeInstallation("5-2.9.0", 0);
  EXPECT_EQ(ShownTitle(), "     П о м и л к а  !");

  Updater updater(dir_.host("package"));
  SetInstallationLanguage(1);
  ASSERT_TRUE(updater.CheckFolder("C:\\inst"));
  EXPECT_EQ(ShownTitle(), "     О ш и б к а  !");

  SetInstallationLanguage(0);
  ASSERT_TRUE(updater.CheckFolder("C:\\inst"));
  EXPECT_EQ(ShownTitle(), "     П о м и л к а  !");
}

}  // namespace
}  // namespace tef::testing
