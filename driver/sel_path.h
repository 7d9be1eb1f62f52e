// TSelPath: the folder dialog of the main window. A drive box over the
// drive table and a folder list that shows the path of its current folder
// from the drive root down, then that folder's subfolders; a double-click
// on an entry makes it the current folder (of the process too, which the
// caller restores afterwards).
//
// Controls (object names): LB, DCB (drive box), DLB (folder list), KYes,
// KNo. Esc closes like KNo; no other key is handled.
#ifndef TEF_DRIVER_SEL_PATH_H_
#define TEF_DRIVER_SEL_PATH_H_

#include <QDialog>
#include <string>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace tef {

namespace ui {
class TZLabel;
class TZMLButton;
}  // namespace ui

class TSelPath : public QDialog {
  Q_OBJECT

 public:
  // start: the starting folder, a program path (the first fixed drive's root
  // when empty). The list starts there.
  TSelPath(QWidget* owner, const std::string& start);

  // The list's current folder (a program path, no closing "\" but for a
  // drive root).
  const std::string& Directory() const { return directory_; }
  // Makes folder the list's current folder (and the process's); false when
  // it is no folder.
  bool SetDirectory(const std::string& folder);

  // The folder chosen, ending in "\": empty unless KYes closed the dialog on
  // a folder other than the starting one.
  std::string Result() const;

  ui::TZLabel* LB;
  QComboBox* DCB;
  QListWidget* DLB;
  ui::TZMLButton* KYes;
  ui::TZMLButton* KNo;

 protected:
  // FormShow.
  void showEvent(QShowEvent* event) override;
  // FormKeyDown.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  // FormClose, whatever closed the dialog.
  void done(int result) override;

 private:
  void DCBChange(int index);
  void DLBChange(QListWidgetItem* item);
  void KYesClick();
  void KNoClick();
  // Refills DLB for directory_.
  void FillList();

  std::string start_;
  std::string chosen_;
  bool selected_ = false;
  std::string directory_;
};

// The folder dialog while it is open, else null.
inline TSelPath* SelPath = nullptr;

}  // namespace tef

#endif  // TEF_DRIVER_SEL_PATH_H_
