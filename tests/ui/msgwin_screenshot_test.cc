// Pictures of the message windows for the documentation: saved as PNG files
// into the folder named by TEF_SCREENSHOT_DIR, and skipped without it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QStyle>
#include <cstdlib>
#include <functional>

#include "messages/lang.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "tests/support/modal_answers.h"
#include "tests/support/scoped_language.h"
#include "tests/ui/msgwin_test_util.h"
#include "ui/message_window.h"
#include "ui/tz_bs_msg.h"

namespace tef::ui {
namespace {

// The window's client area under a plain caption strip with its icon and
// title, as the picture of the whole window.
QImage Picture(QWidget* window) {
  const QPixmap client = window->grab();
  const int caption = 22;
  QImage picture(client.width(), client.height() + caption, QImage::Format_RGB32);
  picture.fill(QColor(0x3A, 0x5F, 0x9E));
  QPainter painter(&picture);
  int left = 4;
  if (!window->windowIcon().isNull()) {
    painter.drawPixmap(left, 3, window->windowIcon().pixmap(16, 16));
    left += 20;
  }
  QFont font = window->font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(left, 0, client.width() - left, caption), Qt::AlignVCenter,
                   window->windowTitle());
  painter.drawPixmap(0, caption, client);
  return picture;
}

class MessageScreenshotTest : public testing::WindowPresenterTest {
 protected:
  MessageScreenshotTest() { SetLanguageSelector(1); }

  // Saves the first modal window that output shows as name.png, then closes it.
  void Save(const char* name, const std::function<void()>& output) {
    const QString file =
        QDir(QString::fromLocal8Bit(folder_)).filePath(name + QStringLiteral(".png"));
    tef::testing::ModalAnswers answers;
    answers.Next<QDialog>([file](QDialog* window) {
      EXPECT_TRUE(Picture(window).save(file)) << file.toStdString();
      window->close();
    });
    output();
  }

  const char* folder_ = std::getenv("TEF_SCREENSHOT_DIR");
  const tef::testing::ScopedLanguage russian_{elg_Rus};
};

TEST_F(MessageScreenshotTest, SaveEveryKind) {
  if (folder_ == nullptr) GTEST_SKIP() << "TEF_SCREENSHOT_DIR is not set";
  QDir().mkpath(QString::fromLocal8Bit(folder_));
  Save("message_error", [] { OutErr("", 607); });
  Save("message_error_view", [] {
    OutErrLog("Обнаружены ошибки в НСИ пользователя.#Подробности в отчёте."_w, 0, "err.txt",
              "war.txt");
  });
  Save("message_warning", [] { OutWar("", 600); });
  // The question a plain file asks before it replaces an existing file.
  Save("message_question", [] { OutSel("C:\\TEF5\\Cfg\\cfg.tef", 1); });
  Save("message_question_ask", [] { MRestNo("Удалить временные файлы обновления?"_w); });
  Save("message_alarm", [] { OutSelRepeat("C:\\TEF5\\Cfg\\cfg.tef", 1); });
  Save("bs_msg_type3", [] {
    TZBsMsg(TAGELangType::kRussian).OutMsgAnsi(kCodeTableQuestion + 1, "C:\\TEF5\\Cfg\\cfg.tef");
  });
  Save("bs_msg_type7", [] {
    TZBsMsg(TAGELangType::kRussian)
        .OutMsgAnsi(kCodeTableQuestion + kMsgKodExtended + 3, "C:\\TEF5\\Rus\\Etalon\\cfg.tef");
  });
  Save("bs_msg_type6", [] {
    TZBsMsg(TAGELangType::kUkrainian)
        .OutMsgAnsi(kCodeTableError + kMsgKodExtended + 52, "C:\\TEF5\\Exe\\tef.exe");
  });
}

}  // namespace
}  // namespace tef::ui
