#include "driver/search_installations.h"

#include <string_view>
#include <vector>

#include "update/check_folder.h"
#include "update/search_disks.h"
#include "driver/search_progress.h"
#include "driver/search_select.h"

namespace tef {
namespace {

// The lines of a CR LF separated list.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return lines;
}

}  // namespace

std::string SearchInstallations(QWidget* owner) {
  std::string result;
  TFormSearchIsProgress progress(owner);
  std::vector<std::string> drives = Lines(GetDiskList());
  if (progress.StartSearch(&drives) == kSearchFinished) {
    std::vector<std::string> candidates;
    for (const std::string& folder : drives) {
      if (CheckCandidate(folder) == 0) candidates.push_back(folder);
    }
    TFormSelectEXE select(owner);
    select.SelectFolder(candidates, &result);
  }
  return result;
}

}  // namespace tef
