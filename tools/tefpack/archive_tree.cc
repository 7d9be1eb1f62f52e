/*
 * Reads TREE/setN/FOLDER/FILE in name order into an ArchiveTree, grouped by set number, and gives
 * each file its Windows-1251 folder and name. Any entry the archive cannot carry stops the read
 * with an exception that names it. RefusedName holds the name rules, and CheckedName applies them
 * to each folder and file.
 */
#include "tools/tefpack/archive_tree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "package/update_archive.h"
#include "platform/cp1251.h"
#include "recfile/rec_prefix.h"

namespace tef::tefpack {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Refuse(const fs::path& path, const std::string& why) {
  throw std::runtime_error(path.string() + ": " + why);
}

// The entries of a folder in name order.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  // directory_iterator gives no fixed order, so sorting is what makes the same tree give the same
  // archive.
  std::vector<fs::directory_entry> entries(fs::directory_iterator(folder), {});
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

std::string CheckedName(const fs::path& path) {
  std::string name;
  const std::string why = RefusedName(path.filename().string(), &name);
  if (!why.empty()) Refuse(path, why);
  return name;
}

// Whether the file is the single byte "@", the body that ends a logical
// file: no piece record can hold it.
bool IsEofMark(const fs::path& path, std::uint64_t size) {
  if (size != 1) return false;
  std::ifstream in(path, std::ios::binary);
  return in.get() == kEofMark;
}

}  // namespace

std::string RefusedName(const std::string& utf8_name, std::string* cp1251_name) {
  // The conversion comes first, so the checks that follow see the bytes that will actually be
  // stored.
  if (!Utf8ToCp1251(utf8_name, cp1251_name)) return "the name has characters outside Windows-1251";
  const std::string& name = *cp1251_name;
  if (const char* why = RefusedArchiveName(name)) return why;
  if (name.back() == ' ') return "the name ends in a blank, which the updater drops";
  if (IsEofBody(name.size(), name.data())) return "the name \"@\" reads as an end of file";
  return "";
}

ArchiveTree ReadTree(const std::string& tree) {
  ArchiveTree result;
  const fs::path root(tree);
  if (!fs::is_directory(root)) Refuse(root, "not a folder");
  for (const auto& set_entry : SortedEntries(root)) {
    const std::string set_name = set_entry.path().filename().string();
    std::uint32_t n = 0;
    // The set number comes from the folder name: "set3" gives n = 3, and a name that matches none
    // leaves n at 0, which is refused.
    for (std::uint32_t i = kFirstFileSet; i <= kLastFileSet; ++i) {
      if (set_name == "set" + std::to_string(i)) n = i;
    }
    if (n == 0 || !set_entry.is_directory()) Refuse(set_entry.path(), "expected set1 .. set5");
    for (const auto& folder_entry : SortedEntries(set_entry.path())) {
      if (!folder_entry.is_directory()) {
        Refuse(folder_entry.path(), "a file set holds folders only (one level: setN/FOLDER/FILE)");
      }
      const std::string folder = CheckedName(folder_entry.path());
      for (const auto& file_entry : SortedEntries(folder_entry.path())) {
        if (!file_entry.is_regular_file()) {
          Refuse(file_entry.path(), "only files can stand in a folder of a file set");
        }
        TreeFile file{file_entry.path().string(), folder, CheckedName(file_entry.path()),
                      file_entry.file_size()};
        // WritePieces can move a byte so that no final piece is a lone "@", but a file of one byte
        // has nothing to move.
        if (IsEofMark(file_entry.path(), file.size)) {
          Refuse(file_entry.path(), "a file holding only \"@\" reads as an end of file");
        }
        result.sets[n].push_back(std::move(file));
      }
    }
  }
  return result;
}

}  // namespace tef::tefpack
