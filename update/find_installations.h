// The automatic installation search, the parts of it that need no window:
// the folders taken from the paths a walk found, the check each must pass,
// and the whole search over every fixed drive for a run without a display.
#ifndef TEF_UPDATE_FIND_INSTALLATIONS_H_
#define TEF_UPDATE_FIND_INSTALLATIONS_H_

#include <string>
#include <vector>

namespace tef {

// Message number of a search that found no installation to update.
inline constexpr int kMsgNothingFound = 607;

// The name of the product's program, which the walks look for.
inline constexpr char kProgramFileName[] = "tef.exe";

// The drive roots ("X:\") the search walks: GetDiskList's lines, in order.
std::vector<std::string> SearchRoots();

// Appends to *results the installation folder of each path in found, in
// order: the part of the path before its first "\EXE\TEF.EXE" (compared in
// upper case, kept as found), when that part is longer than four
// characters. Duplicates are kept.
void CollectCandidates(const std::vector<std::string>& found, std::vector<std::string>* results);

// The candidates that hold an installation to update (CheckCandidate), in
// order; those already updated go to *updated when it is given.
std::vector<std::string> KeepInstallations(const std::vector<std::string>& candidates,
                                           std::vector<std::string>* updated = nullptr);

// The whole search on the calling thread: every root walked to the end in
// turn (FindFiles), the candidates collected and kept as above. Program
// paths without a closing "\". A stop signal ends the walk at its next
// folder and raises StopError (messages/stop.h).
std::vector<std::string> FindInstallations(std::vector<std::string>* updated = nullptr);

}  // namespace tef

#endif  // TEF_UPDATE_FIND_INSTALLATIONS_H_
