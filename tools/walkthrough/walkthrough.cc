// walkthrough: runs an update package's flow as tef5_291 does, with a
// script in the place of the person: accepts the licence, lets the package
// unpack, looks into the folder dialog, types the installation folder,
// starts the update and closes the success message. A picture of every
// window is saved on the way.
//
//   walkthrough PACKAGE INSTALL_FOLDER SCREENSHOT_DIR
//
// INSTALL_FOLDER is typed as a person would type it (a program path such as
// "C:\inst" or a host path beginning with "/"). Exit code 0 when the whole
// flow ran, 1 when it stopped short, 2 for bad usage.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "driver/application.h"
#include "driver/licence_dialog.h"
#include "package/signature_checks.h"
#include "tools/walkthrough/screen_script.h"

namespace {

using tef::walk::Click;
using tef::walk::Screenshot;

// Windows that come and go while the program works without an event loop
// (the unpacking stage, the wait window) are pictured when they appear.
class TransientShots : public QObject {
 public:
  explicit TransientShots(QString folder) : folder_(std::move(folder)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    // The bar appears with the decoding stage, once the licence is gone.
    QWidget* licence = widget->window()->findChild<QWidget*>("Panlic");
    if (widget->objectName() == QLatin1String("Pb") && !unpacking_ && licence != nullptr &&
        licence->isHidden()) {
      unpacking_ = true;
      Save(*widget->window(), "02-unpacking.png");
    } else if (widget->objectName() == QLatin1String("FWait") && !wait_) {
      wait_ = true;
      Save(*widget, "06-wait.png");
    }
    return false;
  }

 private:
  void Save(QWidget& window, const char* name) {
    window.ensurePolished();
    Screenshot(window, folder_ + QLatin1Char('/') + QLatin1String(name));
  }

  QString folder_;
  bool unpacking_ = false;
  bool wait_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: walkthrough PACKAGE INSTALL_FOLDER SCREENSHOT_DIR\n");
    return 2;
  }
  std::signal(SIGXFSZ, SIG_IGN);
  // The package's own checks, as the program installs them.
  tef::SetSignatureChecks(&tef::LibrarySignatureChecks());
  const std::string package = argv[1];
  const QString folder = QString::fromUtf8(argv[2]);
  const QString shots = QString::fromUtf8(argv[3]);
  QDir().mkpath(shots);
  auto shot = [&shots](const char* name) {
    return [file = shots + QLatin1Char('/') + QLatin1String(name)](QWidget& window) {
      Screenshot(window, file);
    };
  };

  tef::TApplication app(argc, argv);
  TransientShots transient(shots);
  app.installEventFilter(&transient);
  tef::walk::ScreenScript script;
  script
      .Then("LcDg",
            [&](QWidget& w) {
              shot("01-licence.png")(w);
              Click(w, "KYes");
            })
      .Then("fUpg",
            [&](QWidget& w) {
              shot("03-main-window.png")(w);
              Click(w, "bSel");
            })
      .Then("SelPath",
            [&](QWidget& w) {
              shot("04-folder-dialog.png")(w);
              Click(w, "KNo");
            })
      .Then("fUpg",
            [&](QWidget& w) {
              w.findChild<QLineEdit*>("EdP")->setText(folder);
              shot("05-folder-typed.png")(w);
              Click(w, "uYes");
            })
      .Then("DMessages", [&](QWidget& w) {
        shot("07-success.png")(w);
        Click(w, "btWatchExit");
      });

  // A flow that stops short (a message nobody scripted) must not hang.
  QTimer::singleShot(120000, &app, [&] {
    std::fprintf(stderr, "walkthrough: stopped waiting for %s\n",
                 script.Pending().toUtf8().constData());
    for (QWidget* window : QApplication::topLevelWidgets()) window->close();
    QApplication::exit(1);
  });
  tef::RunUpdateProgram(package, [&](tef::TLcDg&) { script.Start(); });
  if (!script.Finished()) {
    std::fprintf(stderr, "walkthrough: the flow stopped before %s\n",
                 script.Pending().toUtf8().constData());
    return 1;
  }
  std::printf("walkthrough: the whole flow ran; screenshots in %s\n", argv[3]);
  return 0;
}
