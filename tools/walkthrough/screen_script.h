// ScreenScript: drives the program's real windows by object name, the way
// a person would, from inside the program's own event loop.
//
// Steps run in order. A step waits until its window is the one a person
// would act on (the active modal window, or a visible top-level window of
// that name when no modal window is active) and then runs its action with
// it. Actions run from the event loop, not from the poll, so that a modal
// loop an action starts keeps the script polling inside it.
#ifndef TEF_TOOLS_WALKTHROUGH_SCREEN_SCRIPT_H_
#define TEF_TOOLS_WALKTHROUGH_SCREEN_SCRIPT_H_

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace tef::walk {

class ScreenScript : public QObject {
  Q_OBJECT

 public:
  using Action = std::function<void(QWidget& window)>;
  using Match = std::function<bool(const QWidget& window)>;

  ScreenScript();

  // Adds a step for the window of that object name.
  ScreenScript& Then(const QString& window, Action action);
  // Adds a step for the window that match accepts; described names it
  // while it is pending.
  ScreenScript& Then(Match match, const QString& described, Action action);
  // Starts polling; steps added later still run.
  void Start();
  // Every step has begun.
  bool Finished() const { return steps_.empty() && !acting_; }
  // The window the next step waits for; empty when finished.
  QString Pending() const;

 private:
  struct Step {
    Match match;
    QString described;
    Action action;
  };
  void Poll();

  std::deque<Step> steps_;
  QTimer timer_;
  QPointer<QWidget> last_target_;
  bool acting_ = false;  // an action is queued and has not begun
};

// The window's descendant of that object name; null when there is none.
QWidget* Find(QWidget& window, const QString& name);
// Queues a click on the window's button of that name.
void Click(QWidget& window, const QString& button);
// Queues a double-click on the list item of the list widget of that name
// whose text, blanks trimmed, is item.
void DoubleClickItem(QWidget& window, const QString& list, const QString& item);
// Saves a picture of the window as a PNG file; false when it cannot.
bool Screenshot(QWidget& window, const QString& file);

}  // namespace tef::walk

#endif  // TEF_TOOLS_WALKTHROUGH_SCREEN_SCRIPT_H_
