/*
 * Runs the installation search under a progress window and keeps the candidates that
 * KeepInstallations passes. It offers their folders for choice and returns the chosen candidate,
 * or an empty one.
 */
#include "driver/search_installations.h"

#include <vector>

#include "driver/search_progress.h"
#include "driver/search_select.h"

namespace tef {

Candidate SearchInstallations(QWidget* owner) {
  Candidate result;
  TFormSearchIsProgress progress(owner);
  std::vector<Candidate> found;
  if (progress.StartSearch(SearchRoots(), &found) == kSearchFinished) {
    const std::vector<Candidate> kept = KeepInstallations(found);
    std::vector<std::string> folders;
    for (const Candidate& candidate : kept) folders.push_back(candidate.folder);
    TFormSelectEXE select(owner);
    std::string chosen;
    if (select.SelectFolder(folders, &chosen) != kSelectNone) {
      for (const Candidate& candidate : kept) {
        // Candidates are matched by folder; if two candidates share a folder, the last one wins.
        if (candidate.folder == chosen) result = candidate;
      }
    }
  }
  return result;
}

}  // namespace tef
