/*
 * RunFlow shows the licence dialog and runs the Qt event loop until the program's windows are
 * done, while an application-wide filter counts each showing of the main window into
 * main_windows_shown_. The other members build ModalAnswers steps for the usual scripts: accept
 * the licence, type a folder and press a button, record an error report.
 */
#include "tests/driver_e2e/update_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

#include "driver/licence_dialog.h"

namespace tef::testing {
namespace {

// Counts the showings of the main window.
class ShowCounter : public QObject {
 public:
  explicit ShowCounter(int* count) : count_(count) {}

 protected:
  // The window is matched by its object name "fUpg". Returning false lets every event, the Show
  // included, reach the window as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("fUpg")) {
      ++*count_;
    }
    return false;
  }

 private:
  int* count_;
};

}  // namespace

void UpdateFixture::RunFlow(ModalAnswers& script, const std::string& package) {
  ShowCounter counter(&main_windows_shown_);
  qApp->installEventFilter(&counter);
  {
    // The dialog lives in an inner block, so it is destroyed before the filter is removed and the
    // counter goes out of scope.
    TLcDg dialog(package);
    dialog.show();
    QApplication::exec();
  }
  qApp->removeEventFilter(&counter);
  EXPECT_TRUE(script.Finished()) << "stopped before " << script.Pending().toStdString();
}

ModalAnswers::Action UpdateFixture::RecordErrorReport() {
  return [this](QWidget& window) {
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
      error_reports_.push_back(box->text().toStdString());
    }
    // The reject is queued, so the window closes only after this action has returned to the event
    // loop.
    QMetaObject::invokeMethod(&window, "reject", Qt::QueuedConnection);
  };
}

ModalAnswers& UpdateFixture::AcceptAndUpdate(ModalAnswers& script, const std::string& folder) {
  return script.Next("LcDg", [](QWidget& w) { walk::Click(w, "KYes"); })
      .Next("fUpg", TypeAndClick(folder, "uYes"));
}

// The order of steps: licence, update of the folder, the error report, then the main window again,
// closed with uNo.
void UpdateFixture::AnswerAStoppedUpdate(ModalAnswers& script, const std::string& folder) {
  AcceptAndUpdate(script, folder)
      .Next("ErrorReport", RecordErrorReport())
      .Next("fUpg", [](QWidget& w) { walk::Click(w, "uNo"); });
}

ModalAnswers::Action UpdateFixture::TypeAndClick(const std::string& folder, const char* button) {
  return [folder, button](QWidget& window) {
    window.findChild<QLineEdit*>("EdP")->setText(QString::fromStdString(folder));
    walk::Click(window, button);
  };
}

}  // namespace tef::testing
