// The disk walk of the automatic installation search: every file of a
// given name on one drive.
#ifndef TEF_UPDATE_SEARCH_WALK_H_
#define TEF_UPDATE_SEARCH_WALK_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_id.h"

namespace tef {

// A folder on the way to a file found: the length of its program path
// (ending in "\") and what it was when the walk was in it.
struct FolderSeen {
  std::size_t path_size = 0;
  platform::FileId id;
};
// The folders on the way to one file found, from the root to the file's
// own folder.
using FoundWay = std::vector<FolderSeen>;

// Empties *out, then appends the program path of every file called name
// (case-insensitively) in the folder tree below root (a folder's program
// path ending in "\", such as "C:\"), and returns how many were found.
//
// Order: folders are visited depth-first in pre-order, each folder's
// sub-folders in the order the filesystem lists them, and a folder's file
// is reported when the folder is visited. Each folder reports at most one
// file, as a find-first of the name would: the entry spelled exactly as name
// when there is one (nothing when that entry is a folder), otherwise the
// first entry matching in another case. Hidden folders are walked.
//
// What each folder shows is the listing's rule (platform/folder_walk.h): a
// link of any kind is reported as a file and never entered, a folder on
// which anything is mounted is not entered (the walk stays on root's
// filesystem), names that cannot be program texts are skipped. It skips a
// folder whose program path leaves no room for a "*.*" mask within the
// longest path, as a folder that cannot be listed; a file is reported only
// when its program path fits the longest path. Folders that cannot be read
// give nothing. stop_requested is called before each folder; once it
// answers true the walk ends, keeping what it found.
//
// With ways, *ways is emptied too and gets, for each path of *out, the
// folders on its way as the walk held them, so that whoever takes a path
// found can tell whether its name still leads to what was found.
//
// Memory: the names of the sub-folders still to visit on the current branch,
// and one open folder per level of it; nothing grows with the tree's size
// but what is found.
int FindFiles(const std::string& root, const std::string& name,
              const std::function<bool()>& stop_requested, std::vector<std::string>* out,
              std::vector<FoundWay>* ways = nullptr);

}  // namespace tef

#endif  // TEF_UPDATE_SEARCH_WALK_H_
