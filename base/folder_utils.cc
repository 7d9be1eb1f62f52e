// The folder walks of base/folder_utils.h and the tree removal built on them.
#include "base/folder_utils.h"

#include <string>
#include <vector>

#include "base/case_text.h"
#include "platform/file.h"
#include "platform/find.h"
#include "platform/folder_walk.h"
#include "platform/path.h"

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

int DeleteFolderContents(const platform::Folder& folder) {
  // The names are gathered before anything is removed, so that removing
  // does not disturb the listing, and only one listing is open at a time.
  std::vector<std::string> files;
  std::vector<std::string> folders;
  int failures = 0;
  platform::FolderListing listing;
  for (listing.Start(folder); listing.Next();) {
    if (listing.kind() == platform::EntryKind::kFolder) {
      folders.emplace_back(listing.host_name());
      continue;
    }
    platform::EntryData data;
    // A read-only file stays, as the target system keeps it.
    if (listing.kind() == platform::EntryKind::kFile && listing.Query(&data) &&
        (data.attributes & platform::kAttrReadOnly) != 0) {
      ++failures;
      continue;
    }
    files.emplace_back(listing.host_name());
  }
  for (const std::string& file : files) {
    if (!platform::RemoveChildEntry(folder, file.c_str())) ++failures;
  }
  for (const std::string& name : folders) {
    platform::Folder child;
    if (!child.OpenChild(folder, name.c_str())) {
      ++failures;
      continue;
    }
    failures += DeleteFolderContents(child);
    if (!platform::RemoveChildFolder(folder, name.c_str(), child)) ++failures;
  }
  return failures;
}

int DeleteFolder(const std::string& folder) {
  if (folder.empty()) return 1;
  const std::string root = folder.back() == '\\' ? folder : folder + '\\';
  if (!IsRealFolder(root)) return 1;
  std::string host;
  std::string name;
  platform::Folder parent;
  platform::Folder tree;
  if (!platform::ToHostPath(root.substr(0, root.size() - 1), &host) ||
      !parent.OpenParentOf(host, &name) || !tree.OpenChild(parent, name.c_str())) {
    return 1;
  }
  const int failures = DeleteFolderContents(tree);
  return failures + (platform::RemoveChildFolder(parent, name.c_str(), tree) ? 0 : 1);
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
