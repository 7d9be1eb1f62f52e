#include "update/find_installations.h"

#include <algorithm>
#include <string_view>

#include "base/case_text.h"
#include "messages/stop.h"
#include "platform/stop_signals.h"
#include "update/check_folder.h"
#include "update/search_disks.h"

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

void CollectCandidates(const std::vector<std::string>& found, const std::vector<FoundWay>& ways,
                       std::vector<Candidate>* results) {
  for (std::size_t i = 0; i < found.size() && i < ways.size(); ++i) {
    const std::string& path = found[i];
    std::string upper = path;
    std::transform(upper.begin(), upper.end(), upper.begin(), SimvToUpper);
    const std::size_t at = upper.find(kProgramTail);
    // The folder is the text before the tail: at least five characters
    // (the 1-based position of the tail is above five).
    if (at == std::string::npos || at < kShortestFolder) continue;
    // The walk held the folder whose program path is the folder's and "\".
    const auto seen = std::find_if(ways[i].begin(), ways[i].end(),
                                   [at](const FolderSeen& folder) { return folder.path_size == at + 1; });
    if (seen == ways[i].end()) continue;
    results->push_back(Candidate{path.substr(0, at), seen->id});
  }
}

std::vector<Candidate> KeepInstallations(const std::vector<Candidate>& candidates,
                                         std::vector<Candidate>* updated) {
  std::vector<Candidate> kept;
  for (const Candidate& candidate : candidates) {
    const int checked = CheckCandidate(candidate.folder, &candidate.id);
    if (checked == 0) kept.push_back(candidate);
    if (checked == kCandidateUpdated && updated != nullptr) updated->push_back(candidate);
  }
  return kept;
}

std::vector<Candidate> FindInstallations(std::vector<Candidate>* updated) {
  std::vector<Candidate> candidates;
  for (const std::string& root : SearchRoots()) {
    std::vector<std::string> found;
    std::vector<FoundWay> ways;
    // A walk over a large drive takes a while: a stop signal ends it at
    // the next folder.
    FindFiles(root, kProgramFileName, [] { return platform::StopSignal() != 0; }, &found, &ways);
    StopIfSignalled();
    CollectCandidates(found, ways, &candidates);
  }
  return KeepInstallations(candidates, updated);
}

}  // namespace tef
