// TfUpg: the main window, shown modally over the licence dialog after a
// successful unpacking. The person names the installation folder (typed
// into EdP, chosen with bSel, or found with bAuto) and starts the update
// with uYes or refuses it with uNo. Whenever it closes, the program ends.
//
// Controls (object names): Panel1 holding ZText1, bSel, bAuto, Label1, EdP,
// uYes, uNo.
#ifndef TEF_DRIVER_MAIN_WINDOW_H_
#define TEF_DRIVER_MAIN_WINDOW_H_

#include <QDialog>
#include <memory>
#include <string>

#include "update/update_view.h"
#include "update/find_installations.h"
#include "update/updater.h"

class QFrame;
class QLineEdit;

namespace tef {

namespace ui {
class TZLabel;
class TZMLButton;
class TZText;
class TZWait;
}  // namespace ui

// The extent of screen the update sizes its windows for: OldScr and NewScr
// (base/screen_scale.h) from the screen's width and height.
void SetUpdateScreenScale(int screen_width, int screen_height);

class TfUpg : public QDialog, private UpdateView {
  Q_OBJECT

 public:
  // Sets LangIF to Russian texts, makes the controls (in the language of
  // IFaceLang as it stands), puts the focus on uYes, and sets IFaceLang to
  // Russian at the end. updater has unpacked the package and must outlive
  // the window.
  TfUpg(QWidget* owner, Updater& updater);
  // FormDestroy: the current folder goes back to the one saved at FormShow.
  ~TfUpg() override;


  QFrame* Panel1;
  ui::TZText* ZText1;
  ui::TZMLButton* bSel;
  ui::TZMLButton* bAuto;
  ui::TZLabel* Label1;
  QLineEdit* EdP;
  ui::TZMLButton* uYes;
  ui::TZMLButton* uNo;

 protected:
  // FormShow: saves the current folder.
  void showEvent(QShowEvent* event) override;
  // Escape does nothing here.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void uNoClick();
  // Validation (message 600 when the folder holds no installation to
  // update; the window stays open), then the update under the wait window,
  // message 1600, and the window closes.
  void uYesClick();
  // UpdateView: the wait window over this one while the update runs.
  void ApplyStarted(const std::string& version) override;
  void ApplyEnded(bool completed) override;
  // The folder dialog; EdP receives its result, empty when nothing was
  // chosen.
  void bSelClick();
  // The automatic search (SearchInstallations); an empty result closes the
  // window.
  void bAutoClick();

  Updater& updater_;
  // What the automatic search found last; empty before it ran.
  Candidate found_;
  std::unique_ptr<ui::TZWait> wait_;
  std::string saved_folder_;  // host folder; empty until shown
};

// The main window while it exists, else null.
inline TfUpg* fUpg = nullptr;

}  // namespace tef

#endif  // TEF_DRIVER_MAIN_WINDOW_H_
