// Installations on disk and a watcher of the search's progress window, for
// the tests of the automatic search.
#ifndef TEF_TESTS_SUPPORT_SEARCH_INSTALLATIONS_H_
#define TEF_TESTS_SUPPORT_SEARCH_INSTALLATIONS_H_

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "driver/search_progress.h"
#include "tests/support/temp_dir.h"
#include "ui/qt_text.h"

namespace tef::testing {

struct InstallationSpec {
  std::string edition = "5-2.9.0";
  bool alias = true;
  std::string cfg = "Cfg/cfg.tef";
  std::string program = "EXE/tef.exe";  // empty: none
};

// Writes an installation below the host folder dir/relative: an alias file,
// a configuration file whose record names the edition, and the program.
inline void WriteInstallation(const TempDir& dir, const std::string& relative,
                              const InstallationSpec& layout = {}) {
  std::string record(2644, '\0');
  record.replace(24, layout.edition.size(), layout.edition);
  dir.WriteFile(relative + "/" + layout.cfg, record);
  const std::string cfg_folder = layout.cfg.substr(0, layout.cfg.rfind('/'));
  if (layout.alias) dir.WriteFile(relative + "/" + cfg_folder + "/alias.tef", "alias");
  if (!layout.program.empty()) dir.WriteFile(relative + "/" + layout.program, "MZ");
}

// Watches the progress window's hand-overs (the worker's blocking calls
// into it) and records its caption at each; optionally presses "Отмена"
// just before the first one is delivered, while the worker still waits.
class ProgressSpy : public QObject {
 public:
  explicit ProgressSpy(bool cancel_first = false) : cancel_first_(cancel_first) {
    qApp->installEventFilter(this);
  }
  ~ProgressSpy() override { qApp->removeEventFilter(this); }

  const std::vector<std::string>& captions() const { return captions_; }
  // Runs at every hand-over, before it is delivered.
  void OnHandOver(std::function<void(TFormSearchIsProgress* progress)> action) {
    on_hand_over_ = std::move(action);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* progress = qobject_cast<TFormSearchIsProgress*>(watched);
    if (progress != nullptr && event->type() == QEvent::MetaCall) {
      captions_.push_back(ui::FromQt(progress->windowTitle()));
      if (on_hand_over_) on_hand_over_(progress);
      if (cancel_first_) {
        cancel_first_ = false;
        progress->SpeedButton1->click();
      }
    }
    return false;
  }

 private:
  bool cancel_first_;
  std::vector<std::string> captions_;
  std::function<void(TFormSearchIsProgress* progress)> on_hand_over_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_SEARCH_INSTALLATIONS_H_
