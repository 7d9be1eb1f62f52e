// ScreenScript: drives the program's real windows by object name, the way
// a person would, from inside the program's own event loop.
//
// Steps run in order. A step waits until its window is the one a person
// would act on (the active modal window, or a visible top-level window of
// that name when no modal window is active) and then runs its action with
// it. Actions must not block: clicks are queued (Click), so that the modal
// loops they start run from the event loop and the script keeps polling
// inside them.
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

  ScreenScript();

  // Adds a step for the window of that object name.
  ScreenScript& Then(const QString& window, Action action);
  // Starts polling; steps added later still run.
  void Start();
  // Every step has run.
  bool Finished() const { return steps_.empty(); }
  // The window the next step waits for; empty when finished.
  QString Pending() const;

 private:
  struct Step {
    QString window;
    Action action;
  };
  void Poll();

  std::deque<Step> steps_;
  QTimer timer_;
  QPointer<QWidget> last_target_;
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
