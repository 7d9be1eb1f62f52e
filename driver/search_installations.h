// The automatic installation search behind the main window's bAuto.
#ifndef TEF_DRIVER_SEARCH_INSTALLATIONS_H_
#define TEF_DRIVER_SEARCH_INSTALLATIONS_H_

#include <string>

#include "update/find_installations.h"

class QWidget;

namespace tef {

// Walks every local fixed drive (GetDiskList) under the progress window,
// keeps the installation folders that pass CheckCandidate, and lets the
// person choose one (TFormSelectEXE). Returns the folder chosen (a program
// path without a closing "\") with what the walk found there, or an empty
// folder when the search was stopped, nothing passed (message 607 has been
// shown) or the choice was refused. owner (may be null) owns both windows.
Candidate SearchInstallations(QWidget* owner);

}  // namespace tef

#endif  // TEF_DRIVER_SEARCH_INSTALLATIONS_H_
