// Pictures of the two search windows for the documentation, taken during a
// real search: saved as PNG files into the folder named by
// TEF_SCREENSHOT_DIR, and skipped without it.
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <cstdlib>
#include <optional>
#include <string>

#include "driver/search_installations.h"
#include "driver/search_select.h"
#include "tests/support/modal_answers.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/search_installations.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using testing::ModalAnswers;
using testing::ProgressSpy;
using testing::TempDir;
using testing::WriteInstallation;

void Save(QWidget* window, const QString& folder, const char* name) {
  const QString file = QDir(folder).filePath(QString::fromLatin1(name) + ".png");
  window->grab();  // controls that size themselves settle in a first rendering
  EXPECT_TRUE(window->grab().save(file, "PNG")) << file.toStdString();
}

TEST(SearchScreenshotTest, SaveBothWindows) {
  const char* folder = std::getenv("TEF_SCREENSHOT_DIR");
  if (folder == nullptr) GTEST_SKIP() << "TEF_SCREENSHOT_DIR is not set";
  const QString shots = QString::fromLocal8Bit(folder);
  QDir().mkpath(shots);
  TempDir dir;
  testing::ScopedDrives drives("C=fixed:" + dir.host("c") + ";D=fixed:" + dir.host("d"));
  testing::RecordingPresenter presenter;
  WriteInstallation(dir, "c/Program Files/TEF5");
  WriteInstallation(dir, "c/Программы/ТЭФ-5 редакции 2.9.0");
  WriteInstallation(dir, "d/Работа/ТЭФ5");
  ProgressSpy spy;
  spy.OnHandOver([&](TFormSearchIsProgress* progress) {
    if (spy.captions().size() != 1) return;
    // The second step of the animation: the middle line in bold.
    QMetaObject::invokeMethod(progress->Timer1, "timeout");
    QMetaObject::invokeMethod(progress->Timer1, "timeout");
    Save(progress, shots, "search_progress");
  });
  ModalAnswers answers;
  answers.Next<TFormSelectEXE>([&](TFormSelectEXE* select) {
    Save(select, shots, "search_select");
    select->SpeedButton2->click();
  });
  EXPECT_EQ(SearchInstallations(nullptr).folder, "");
  EXPECT_TRUE(answers.Saw("FormSelectEXE"));
}

}  // namespace
}  // namespace tef
