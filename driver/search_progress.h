// TFormSearchIsProgress: the modal progress window of the automatic
// installation search. It walks the drives one after another, one
// TFileSearch at a time, animating its three lines while it waits, and
// collects the installation folders the walks find.
//
// Controls (object names): Label1, Label2, Label3, Bevel1, SpeedButton1
// ("Отмена"), Timer1.
#ifndef TEF_DRIVER_SEARCH_PROGRESS_H_
#define TEF_DRIVER_SEARCH_PROGRESS_H_

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "driver/search_thread.h"
#include "update/find_installations.h"
#include "update/search_walk.h"

class QFrame;
class QPushButton;
class QTimer;

namespace tef {

namespace ui {
class TZLabel;
}  // namespace ui

class TFormSearchIsProgress : public QDialog {
  Q_OBJECT

 public:
  // Results of a hand-over (HandOver).
  static constexpr int kHandOverFailed = 0;
  static constexpr int kHandOverDone = 1;

  explicit TFormSearchIsProgress(QWidget* owner);
  ~TFormSearchIsProgress() override;

  // Searches each drive root of drives ("X:\") in order and leaves in
  // *found the installation folders found (CollectCandidates,
  // update/find_installations.h). Returns kSearchFinished after the last
  // drive, or kSearchStopped (with *found empty) when "Отмена" stopped the
  // search. An empty list is a finished search that found nothing. found
  // must outlive the call.
  int StartSearch(const std::vector<std::string>& drives, std::vector<Candidate>* found);

  // The worker's hand-over, run on the user-interface thread while the
  // worker waits: found and ways become the current drive's paths and what
  // lay on their way (FindFiles), and the completion event is posted to the
  // window: kSearchStopped when a stop has been requested by now, else
  // kSearchFinished. Returns kHandOverDone.
  int HandOver(std::vector<std::string> found, std::vector<FoundWay> ways);

  ui::TZLabel* Label1;
  ui::TZLabel* Label2;
  ui::TZLabel* Label3;
  QFrame* Bevel1;
  QPushButton* SpeedButton1;
  QTimer* Timer1;

 protected:
  bool event(QEvent* event) override;
  // FormShow: starts the walk of the first drive.
  void showEvent(QShowEvent* event) override;
  // Closing the window (its close request, Esc) asks the walk to stop, as
  // "Отмена" does: the window closes when the walk has ended.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // Requests the running walk to stop.
  void SpeedButton1Click();
  void Timer1Timer();
  void SearchDone(int outcome);
  // Starts the walk of the first pending drive and removes it from the list.
  void StartNext();

  std::vector<std::string> pending_;
  std::vector<std::string> found_;
  std::vector<FoundWay> ways_;
  std::vector<Candidate>* results_ = nullptr;
  std::unique_ptr<TFileSearch> search_;
  int counter_ = 0;  // animation step, 0..3
};

}  // namespace tef

#endif  // TEF_DRIVER_SEARCH_PROGRESS_H_
