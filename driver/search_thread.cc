#include "driver/search_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <new>
#include <utility>
#include <vector>

#include "driver/search_progress.h"
#include "update/search_walk.h"

namespace tef {
namespace {

constexpr int kHandOverPollMs = 10;

}  // namespace

TFileSearch::TFileSearch(TFormSearchIsProgress* window, std::string root, std::string file_name)
    : window_(window), root_(std::move(root)), file_name_(std::move(file_name)) {
  start();
}

TFileSearch::~TFileSearch() {
  requestInterruption();
  // The worker may be waiting in its hand-over for this very thread: deliver
  // it while waiting.
  while (!wait(QDeadlineTimer(kHandOverPollMs))) {
    QCoreApplication::sendPostedEvents(window_, QEvent::MetaCall);
  }
}

void TFileSearch::run() {
  std::vector<std::string> found;
  std::vector<FoundWay> ways;
  try {
    FindFiles(
        root_, file_name_, [this] { return isInterruptionRequested(); }, &found, &ways);
  } catch (const std::bad_alloc&) {
    // Nothing may unwind out of the thread; what was found so far counts.
  }
  // A hand-over whose user-interface side fails leaves status as it is; the
  // window must still hear that this drive is over, or it would wait for
  // ever.
  int status = TFormSearchIsProgress::kHandOverFailed;
  QMetaObject::invokeMethod(
      window_, [&] { return window_->HandOver(std::move(found), std::move(ways)); }, Qt::BlockingQueuedConnection,
      &status);
  if (status != TFormSearchIsProgress::kHandOverDone) {
    QCoreApplication::postEvent(window_, new SearchDoneEvent(kSearchStopped));
  }
}

}  // namespace tef
