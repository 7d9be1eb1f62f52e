// The folder walks of base/folder_utils.h and the tree removal built on them.
#include "base/folder_utils.h"

#include <string>
#include <vector>

#include "base/case_text.h"
#include "platform/file.h"
#include "platform/find.h"

namespace tef {
namespace {

using platform::FileFind;

constexpr const char* kEveryName = "*.*";

// Every attribute a listing can be asked for: folders, hidden, system and
// volume entries as well as ordinary files.
constexpr std::uint32_t kAnyAttributes = 0x3F;

// Appends folder and, pre-order, every folder below it that the filter lets
// through (kAttrDirectory, plus kAttrHidden to include hidden folders).
// Links never carry the folder attribute, so the walk stays inside the tree.
void CollectFolders(const std::string& folder, std::uint32_t filter,
                    std::vector<std::string>* list) {
  list->push_back(folder);
  // The subfolders are gathered before descending so that only one listing
  // is open at a time.
  std::vector<std::string> subfolders;
  FileFind find;
  for (bool found = find.First(folder + kEveryName, filter); found; found = find.Next()) {
    if (find.is_directory()) subfolders.push_back(folder + find.name() + '\\');
  }
  find.Close();
  for (const std::string& subfolder : subfolders) CollectFolders(subfolder, filter, list);
}

// Appends folder + name for every entry of each folder that matches mask
// under the filter (which must not ask for folders); returns the number
// appended.
int CollectFiles(const std::vector<std::string>& folders, const std::string& mask,
                 std::uint32_t filter, std::vector<std::string>* list) {
  int added = 0;
  FileFind find;
  for (const std::string& folder : folders) {
    for (bool found = find.First(folder + mask, filter); found; found = find.Next()) {
      list->push_back(folder + find.name());
      ++added;
    }
  }
  return added;
}

// Whether folder (ending in "\") names a real folder: not a link to one,
// not a drive root, not a file. The last name is looked up without
// following it.
bool IsRealFolder(const std::string& folder) {
  const std::string entry = folder.substr(0, folder.size() - 1);
  FileFind find;
  return find.First(entry, platform::kAttrDirectory | platform::kAttrHidden) && find.is_directory();
}

}  // namespace

int DeleteFolder(const std::string& folder) {
  if (folder.empty()) return 1;
  const std::string root = folder.back() == '\\' ? folder : folder + '\\';
  if (!IsRealFolder(root)) return 1;

  // A tree is removed whole: hidden entries go as well, or their folders
  // could never be removed.
  std::vector<std::string> folders;
  CollectFolders(root, platform::kAttrDirectory | platform::kAttrHidden, &folders);
  std::vector<std::string> files;
  CollectFiles(folders, kEveryName, platform::kAttrHidden, &files);

  int failures = 0;
  for (const std::string& file : files) {
    if (!platform::DeleteFile(file)) ++failures;
  }
  // Pre-order reversed: every folder goes after all of its subfolders.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    if (!platform::RemoveDir(*it)) ++failures;
  }
  return failures;
}

void GetDirList(const std::string& folder, std::vector<std::string>* list) {
  if (list == nullptr) return;
  CollectFolders(folder, platform::kAttrDirectory, list);
}

int GetFileList(const std::string& folder, const std::string& mask, std::vector<std::string>* list,
                bool append) {
  if (list == nullptr) return 0;
  std::vector<std::string> folders;
  CollectFolders(folder, platform::kAttrDirectory, &folders);
  if (!append) list->clear();
  return CollectFiles(folders, mask, 0, list);
}

int flGetListDir(const std::string& folder, const std::string& mask,
                 std::vector<std::string>* list) {
  if (list == nullptr) return 0;
  list->clear();
  FileFind find;
  for (bool found = find.First(folder + mask, platform::kAttrDirectory); found;
       found = find.Next()) {
    if (find.is_directory()) list->push_back(find.name());
  }
  return static_cast<int>(list->size());
}

int flGetListFile(const std::string& folder, const std::string& mask,
                  std::vector<std::string>* list) {
  if (list == nullptr) return 0;
  list->clear();
  FileFind find;
  for (bool found = find.First(folder + mask, kAnyAttributes); found; found = find.Next()) {
    const std::uint32_t attributes = find.attributes();
    // An entry with any attribute bit is a file only when it is read-only
    // or archive; a link leading to no regular file is no file at all.
    if ((attributes & kAnyAttributes) != 0 &&
        (attributes & (platform::kAttrReadOnly | platform::kAttrArchive)) == 0) {
      continue;
    }
    if ((attributes & platform::kAttrReparsePoint) != 0) continue;
    std::string name = find.name();
    for (char& c : name) c = nkSimvToUpper(c);
    list->push_back(std::move(name));
  }
  return static_cast<int>(list->size());
}

}  // namespace tef
