// A picture of the wait window for the documentation: saved as a PNG file
// into the folder named by TEF_SCREENSHOT_DIR, and skipped without it.
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>
#include <cstdlib>

#include "messages/lang.h"
#include "platform/cp1251.h"
#include "tests/support/scoped_language.h"
#include "ui/wait_window.h"

namespace tef::ui {
namespace {

using namespace tef::literals;

TEST(WaitScreenshotTest, SaveWaitWindow) {
  const char* folder = std::getenv("TEF_SCREENSHOT_DIR");
  if (folder == nullptr) GTEST_SKIP() << "TEF_SCREENSHOT_DIR is not set";
  QDir().mkpath(QString::fromLocal8Bit(folder));
  const tef::testing::ScopedLanguage russian(elg_Rus);
  QWidget owner;
  owner.setGeometry(50, 50, 500, 300);
  owner.show();
  {
    TZWait wait(owner, 80, 0, 0, "Выполняется обновление ТЭФ-5.#Подождите, пожалуйста..."_w);
    const QString file = QDir(QString::fromLocal8Bit(folder)).filePath("wait_window.png");
    EXPECT_TRUE(wait.Window()->grab().save(file)) << file.toStdString();
  }
}

}  // namespace
}  // namespace tef::ui
