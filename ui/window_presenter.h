// The real message presenter: every message output of the library shows the
// message window (TDMessages), and every built message the built window
// (TZBsMsg).
#ifndef TEF_UI_WINDOW_PRESENTER_H_
#define TEF_UI_WINDOW_PRESENTER_H_

namespace tef::ui {

// Installs the window presenter, which lives until the process ends. The
// program calls it at start, after creating the QApplication; tests that
// drive the real windows call it too.
void InstallWindowPresenter();

}  // namespace tef::ui

#endif  // TEF_UI_WINDOW_PRESENTER_H_
