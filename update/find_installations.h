// The automatic installation search, the parts of it that need no window:
// the folders taken from the paths a walk found, the check each must pass,
// and the whole search over every fixed drive for a run without a display.
#ifndef TEF_UPDATE_FIND_INSTALLATIONS_H_
#define TEF_UPDATE_FIND_INSTALLATIONS_H_

#include <string>
#include <vector>

#include "platform/owner_chase.h"
#include "update/search_walk.h"

namespace tef {

// An installation folder the search found: its program path (without a
// closing "\") and the folder the walk saw there, which the folder must
// still be when it is checked or updated.
struct Candidate {
  std::string folder;
  platform::FileId id;
};

// Message number of a search that found no installation to update.
inline constexpr int kMsgNothingFound = 607;

// The name of the product's program, which the walks look for.
inline constexpr char kProgramFileName[] = "tef.exe";

// The drive roots ("X:\") the search walks: GetDiskList's lines, in order.
std::vector<std::string> SearchRoots();

// Appends to *results the installation folder of each path in found, in
// order: the part of the path before its first "\EXE\TEF.EXE" (compared in
// upper case, kept as found), when that part is longer than four
// characters, with the identity ways (FindFiles' for found, one each) gives
// the folder at that path. Duplicates are kept.
void CollectCandidates(const std::vector<std::string>& found, const std::vector<FoundWay>& ways,
                       std::vector<Candidate>* results);

// The candidates that hold an installation to update (CheckCandidate, each
// required to be still the folder found), in order; those already updated
// go to *updated when it is given.
std::vector<Candidate> KeepInstallations(const std::vector<Candidate>& candidates,
                                         std::vector<Candidate>* updated = nullptr);

// The whole search on the calling thread: every root walked to the end in
// turn (FindFiles), the candidates collected and kept as above. A stop
// signal ends the walk at its next folder and raises StopError
// (messages/stop.h).
std::vector<Candidate> FindInstallations(std::vector<Candidate>* updated = nullptr);

}  // namespace tef

#endif  // TEF_UPDATE_FIND_INSTALLATIONS_H_
