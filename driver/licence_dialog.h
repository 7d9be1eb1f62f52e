// TLcDg: the licence dialog, the program's main form. It shows the licence
// terms; on acceptance it unpacks the package (Updater::Unpack) in its
// unpacking panel, then shows the main window TfUpg modally over itself,
// which goes on with the same Updater. Closing it ends the program;
// destroying it removes the scratch folder of this run.
//
// Controls (object names): Panlic with Memo1 (the terms), PanUnpk with Lst,
// LDop and the progress bar Pb, PanBtn with KYes and KNo.
#ifndef TEF_DRIVER_LICENCE_DIALOG_H_
#define TEF_DRIVER_LICENCE_DIALOG_H_

#include <QWidget>
#include <string>

#include "update/update_view.h"
#include "update/updater.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace tef {

namespace ui {
class TZMLButton;
}

class TfUpg;

class TLcDg : public QWidget, private UpdateView {
  Q_OBJECT

 public:
  // package_path: the update package, a host path (the program's own image).
  explicit TLcDg(const std::string& package_path, QWidget* parent = nullptr);
  // FormDestroy: removes the scratch folder when this run created it.
  ~TLcDg() override;

  // The run this dialog starts and the main window goes on with.
  Updater& updater() { return updater_; }

  QFrame* Panlic;
  QPlainTextEdit* Memo1;
  QFrame* PanUnpk;
  QLabel* Lst;
  QLabel* LDop;
  QProgressBar* Pb;
  QFrame* PanBtn;
  ui::TZMLButton* KYes;
  ui::TZMLButton* KNo;

 private:
  void KNoClick();
  // Unpacking, then the main window; the dialog closes in every outcome. An
  // error object of the codec or the file layer is reported, and the dialog
  // closes too, so the run ends and its scratch folder goes.
  void KYesClick();
  void Recentre();

  // UpdateView: the unpacking panel.
  void SetLst(const std::string& text) override;
  void SetLDop(const std::string& text) override;
  void SetPbVisible(bool visible) override;
  void SetPbMaximum(std::uint64_t maximum) override;
  void SetPbPosition(std::uint64_t position) override;
  void HidePanUnpk() override;
  void Repaint() override;

  Updater updater_;
  std::string initial_folder_;  // handed to the main window's edit box
  std::uint64_t pb_maximum_ = 0;
};

// The licence dialog of the run, null outside it.
inline TLcDg* LcDg = nullptr;

}  // namespace tef

#endif  // TEF_DRIVER_LICENCE_DIALOG_H_
