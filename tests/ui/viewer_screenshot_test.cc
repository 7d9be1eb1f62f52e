// A picture of the report viewer for the documentation: saved as a PNG file
// into the folder named by TEF_SCREENSHOT_DIR, and skipped without it.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "messages/lang.h"
#include "platform/cp1251.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/scoped_language.h"
#include "tests/support/temp_dir.h"
#include "ui/view_prt.h"

namespace tef::ui {
namespace {

using namespace tef::literals;

TEST(ViewerScreenshotTest, SaveViewer) {
  const char* folder = std::getenv("TEF_SCREENSHOT_DIR");
  if (folder == nullptr) GTEST_SKIP() << "TEF_SCREENSHOT_DIR is not set";
  // mkpath creates the folder and any missing parents, and does nothing if they already exist.
  QDir().mkpath(QString::fromLocal8Bit(folder));
  testing::TempDir dir;
  // The drive table maps C onto the temporary folder, so "C:\TEF5\Log\..." names the files written
  // next.
  testing::ScopedDrives drives("C=fixed:" + dir.host());
  // A sample report in Windows-1251 text with CR LF line ends, the form the viewer reads.
  dir.WriteFile("TEF5/Log/errors.log",
                "Проверка НСИ пользователя                     12.03.2024 10:15\r\n"
                "------------------------------------------------------------\r\n"
                "1. Позиция 0104: не найден код материала 7731\r\n"
                "2. Позиция 0212: длина записи 1450 превышает допустимую 1024\r\n"
                "3. Позиция 0315: повторяется код ПО \"Сталь 45\"\r\n"
                "Всего ошибок: 3\r\n"_w);
  dir.WriteFile("TEF5/Log/warnings.log", "Неточность: пустое поле в позиции 0107\r\n"_w);
  const tef::testing::ScopedLanguage russian(elg_Rus);
  // The language guard together with selector 1 gives the viewer's title and buttons in Russian.
  SetLanguageSelector(1);
  {
    TViewPrt viewer;
    viewer.SetReports("C:\\TEF5\\Log\\errors.log", "C:\\TEF5\\Log\\warnings.log");
    // Clearing the window state lets the resize that follows set the picture to a fixed 760x420
    // instead of a maximized size.
    viewer.setWindowState(Qt::WindowNoState);
    viewer.resize(760, 420);
    viewer.show();
    const QString file = QDir(QString::fromLocal8Bit(folder)).filePath("report_viewer.png");
    // grab renders only the widget itself, without the frame, and save picks the PNG format from
    // the file's extension.
    EXPECT_TRUE(viewer.grab().save(file)) << file.toStdString();
  }
}

}  // namespace
}  // namespace tef::ui
