#include "driver/search_installations.h"

#include <vector>

#include "update/find_installations.h"
#include "driver/search_progress.h"
#include "driver/search_select.h"

namespace tef {

std::string SearchInstallations(QWidget* owner) {
  std::string result;
  TFormSearchIsProgress progress(owner);
  std::vector<std::string> drives = SearchRoots();
  if (progress.StartSearch(&drives) == kSearchFinished) {
    const std::vector<std::string> candidates = KeepInstallations(drives);
    TFormSelectEXE select(owner);
    select.SelectFolder(candidates, &result);
  }
  return result;
}

}  // namespace tef
