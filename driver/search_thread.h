// TFileSearch: the worker thread that walks one drive for the automatic
// installation search, and the completion event it sends to the progress
// window.
#ifndef TEF_DRIVER_SEARCH_THREAD_H_
#define TEF_DRIVER_SEARCH_THREAD_H_

#include <QEvent>
#include <QThread>
#include <string>

namespace tef {

class TFormSearchIsProgress;

// The search completion message: its first parameter is always 0, its
// second says how the drive's walk ended.
inline constexpr QEvent::Type kSearchDoneEvent = static_cast<QEvent::Type>(0x8066);
static_assert(kSearchDoneEvent >= QEvent::User && kSearchDoneEvent <= QEvent::MaxUser);

inline constexpr int kSearchFinished = 1;  // the drive was searched to the end
inline constexpr int kSearchStopped = 2;   // a stop was requested

class SearchDoneEvent : public QEvent {
 public:
  explicit SearchDoneEvent(int outcome) : QEvent(kSearchDoneEvent), outcome_(outcome) {}

  int WParam() const { return 0; }
  int LParam() const { return outcome_; }

 private:
  int outcome_;
};

// Walks one drive for a file name (FindFiles, update/search_walk.h) and
// hands the paths found to the window on the user-interface thread. The
// stop request is requestInterruption(), honoured before each folder.
//
// The thread starts when it is made. Its last act is the hand-over: a
// blocking call into the user-interface thread that gives the window the
// paths (TFormSearchIsProgress::HandOver) and posts the completion event to
// it. The window owns the thread and destroys it after that event.
class TFileSearch final : public QThread {
  Q_OBJECT

 public:
  // window must outlive the thread.
  TFileSearch(TFormSearchIsProgress* window, std::string root, std::string file_name);
  ~TFileSearch() override;

 protected:
  // Execute.
  void run() override;

 private:
  TFormSearchIsProgress* window_;
  std::string root_;
  std::string file_name_;
};

}  // namespace tef

#endif  // TEF_DRIVER_SEARCH_THREAD_H_
