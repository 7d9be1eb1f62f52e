#include "update/find_installations.h"

#include <algorithm>
#include <string_view>

#include "base/case_text.h"
#include "messages/stop.h"
#include "platform/stop_signals.h"
#include "update/check_folder.h"
#include "update/search_disks.h"
#include "update/search_walk.h"

namespace tef {
namespace {

constexpr std::string_view kProgramTail = "\\EXE\\TEF.EXE";
constexpr std::size_t kShortestFolder = 5;  // longer than "X:\A"

}  // namespace

std::vector<std::string> SearchRoots() {
  std::vector<std::string> lines;
  const std::string list = GetDiskList();
  std::string_view text = list;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return lines;
}

void CollectCandidates(const std::vector<std::string>& found, std::vector<std::string>* results) {
  for (const std::string& path : found) {
    std::string upper = path;
    std::transform(upper.begin(), upper.end(), upper.begin(), SimvToUpper);
    const std::size_t at = upper.find(kProgramTail);
    // The folder is the text before the tail: at least five characters
    // (the 1-based position of the tail is above five).
    if (at == std::string::npos || at < kShortestFolder) continue;
    results->push_back(path.substr(0, at));
  }
}

std::vector<std::string> KeepInstallations(const std::vector<std::string>& candidates,
                                           std::vector<std::string>* updated) {
  std::vector<std::string> kept;
  for (const std::string& folder : candidates) {
    const int checked = CheckCandidate(folder);
    if (checked == 0) kept.push_back(folder);
    if (checked == kCandidateUpdated && updated != nullptr) updated->push_back(folder);
  }
  return kept;
}

std::vector<std::string> FindInstallations(std::vector<std::string>* updated) {
  std::vector<std::string> candidates;
  for (const std::string& root : SearchRoots()) {
    std::vector<std::string> found;
    // A walk over a large drive takes a while: a stop signal ends it at
    // the next folder.
    FindFiles(root, kProgramFileName, [] { return platform::StopSignal() != 0; }, &found);
    StopIfSignalled();
    CollectCandidates(found, &candidates);
  }
  return KeepInstallations(candidates, updated);
}

}  // namespace tef
