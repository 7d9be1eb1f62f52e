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
#include <string>

#include "driver/check_folder.h"

class QFrame;
class QLineEdit;

namespace tef {

namespace ui {
class TZLabel;
class TZMLButton;
class TZText;
}  // namespace ui

// Message numbers of the outcomes.
inline constexpr int kMsgUpdated = 600;  // shown with OutWar: text 1600

// The extent of screen the update sizes its windows for: OldScr and NewScr
// (base/screen_scale.h) from the screen's width and height.
void SetUpdateScreenScale(int screen_width, int screen_height);

class TfUpg : public QDialog {
  Q_OBJECT

 public:
  // Sets LangIF to Russian texts and IFaceLang to Russian before the
  // controls are made.
  explicit TfUpg(QWidget* owner);
  // FormDestroy: the current folder goes back to the one saved at FormShow.
  ~TfUpg() override;

  // The scratch folder of the run (program path), where the update archive
  // "upg_291" is.
  void SetScratchFolder(const std::string& folder) { scratch_folder_ = folder; }
  const InstallFolders& folders() const { return folders_; }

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

 private:
  void uNoClick();
  // Validation (message 600 when the folder holds no installation to
  // update; the window stays open), then the update under the wait window,
  // message 1600, and the window closes.
  void uYesClick();
  // The folder dialog; EdP receives its result, empty when nothing was
  // chosen.
  void bSelClick();
  // The automatic search (SearchInstallations); an empty result closes the
  // window.
  void bAutoClick();

  std::string scratch_folder_;
  InstallFolders folders_;
  std::string saved_folder_;  // host folder; empty until shown
};

// The main window while it exists, else null.
inline TfUpg* fUpg = nullptr;

}  // namespace tef

#endif  // TEF_DRIVER_MAIN_WINDOW_H_
