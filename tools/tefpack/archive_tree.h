// The source tree of an update archive: TREE/setN/FOLDER/FILE for file sets
// 1..5, and the checks that every name can travel in the archive and be
// created by the updater.
#ifndef TEF_TOOLS_TEFPACK_ARCHIVE_TREE_H_
#define TEF_TOOLS_TEFPACK_ARCHIVE_TREE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "package/package_format.h"

namespace tef::tefpack {

struct TreeFile {
  std::string host_path;  // UTF-8
  std::string folder;     // Windows-1251, as stored in the folder record
  std::string name;       // Windows-1251, as stored in the name record
  std::uint64_t size = 0;
};

// Files of each logical file; sets 0 and 6..10 stay empty.
struct ArchiveTree {
  std::vector<TreeFile> sets[kArchiveFileCount];
};

// Why a folder or file name (UTF-8) cannot be carried, or empty when it can:
// the updater's rule (RefusedArchiveName), and what the archive cannot carry
// back to it (characters outside Windows-1251, a trailing blank, "@").
std::string RefusedName(const std::string& utf8_name, std::string* cp1251_name);

// Reads the tree: missing set folders are empty sets; folders and files are
// taken in name order. Raises std::runtime_error naming the entry for
// anything the archive cannot carry: an entry of TREE other than set1..set5,
// a file directly in a set folder, a folder or other non-file inside a
// folder, a name RefusedName refuses, a file holding only "@".
ArchiveTree ReadTree(const std::string& tree);

}  // namespace tef::tefpack

#endif  // TEF_TOOLS_TEFPACK_ARCHIVE_TREE_H_
