// TFormSelectEXE: the choice among the installation folders the automatic
// search found.
//
// Controls (object names): RadioGroup1 (one radio button per folder, in
// order), Panel1 holding SpeedButton1 ("OK") and SpeedButton2 ("Отмена").
#ifndef TEF_DRIVER_SEARCH_SELECT_H_
#define TEF_DRIVER_SEARCH_SELECT_H_

#include <QDialog>
#include <string>
#include <vector>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QPushButton;

namespace tef {

inline constexpr int kSelectChosen = 1;
inline constexpr int kSelectNone = 2;

class TFormSelectEXE : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSelectEXE(QWidget* owner);

  // Offers the candidates and returns kSelectChosen with *result the folder
  // chosen, or kSelectNone with *result untouched. No candidate: message
  // 607, and the window is not shown. Exactly one: it is taken at once
  // without showing the window. result must outlive the call.
  int SelectFolder(const std::vector<std::string>& candidates, std::string* result);

  QGroupBox* RadioGroup1;
  QFrame* Panel1;
  QPushButton* SpeedButton1;
  QPushButton* SpeedButton2;

 private:
  // OK: the selected folder becomes the result.
  void SpeedButton1Click();
  // Отмена.
  void SpeedButton2Click();
  // One radio button per candidate; the group is as tall as they need and
  // the window as wide as the longest.
  void SetItems(const std::vector<std::string>& candidates);

  // Escape does nothing here: the window ends only through its buttons.
  void keyPressEvent(QKeyEvent* event) override;

  QButtonGroup* items_;  // button id = index in candidates_
  std::vector<std::string> candidates_;
  std::string* result_ = nullptr;
};

}  // namespace tef

#endif  // TEF_DRIVER_SEARCH_SELECT_H_
