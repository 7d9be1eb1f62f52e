#include "driver/apply_update.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "driver/config_record.h"
#include "messages/errors.h"
#include "messages/out.h"
#include "package/package_format.h"
#include "platform/cp1251.h"
#include "platform/file.h"
#include "platform/names.h"
#include "recfile/rec_utils.h"
#include "recfile/sfile.h"

namespace tef {
namespace {

struct FileSet {
  int n;
  const char* prefix;
};

// The sets an installation with the selector receives, in writing order.
std::vector<FileSet> SetsFor(int selector) {
  return {{selector == 0 ? 1 : 2, ""}, {3, ""}, {4, "Rus\\"}, {5, "ukr\\"}};
}

// True when name ends in the temporary suffix (in any letter case): such a
// product file would collide with the temporary name of its neighbour.
bool HasPartialSuffix(const std::string& name) {
  const std::string_view suffix = kPartialSuffix;
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
    return Cp1251Upper(static_cast<unsigned char>(a)) == Cp1251Upper(static_cast<unsigned char>(b));
  });
}

// The name a folder or name record carries; raises for a record that is no
// text record or whose name the updater refuses.
std::string RecordName(const WRec& rec, int n, bool strip_blanks) {
  std::string name(rec.Buf, rec.Len);
  if (strip_blanks) name.erase(name.find_last_not_of(' ') + 1);
  // "#" would make the file layer read the path as an alias reference.
  if (rec.Type != kNameRecordType || !platform::IsValidProgramName(name) ||
      name.find('#') != std::string::npos || name.find_first_not_of(' ') == std::string::npos ||
      HasPartialSuffix(name)) {
    SetError(RefusedNameText(name, n), 0);
  }
  return name;
}

// Reads the next record into rec; raises when the set ends inside an entry.
void ReadEntryRecord(WFile& archive, WRec& rec, int n) {
  if (!archive.WRead(&rec)) {
    SetError("Архив обновления поврежден: логический файл "_w + std::to_string(n) +
                 " кончается внутри описания файла"_w,
             0);
  }
}

// Checks every folder and name record of logical file n, reading the set
// as ExtractFileSet does.
void CheckSetNames(WFile& archive, WRec& rec, int n) {
  if (archive.WOpen_file(n) == static_cast<std::uint32_t>(LenEof)) return;
  enum class Expect { kFolder, kName, kData } expect = Expect::kFolder;
  while (archive.WRead(&rec)) {
    if (expect == Expect::kData && rec.Type != kNameRecordType) continue;
    RecordName(rec, n, expect == Expect::kName);
    expect = expect == Expect::kName ? Expect::kData : Expect::kName;
  }
  if (expect == Expect::kName) ReadEntryRecord(archive, rec, n);
}

// A file in the writing: its content goes to target + kPartialSuffix and
// replaces target only through Commit. Until then target is untouched; a
// file abandoned by an error is removed.
class PartialFile {
 public:
  // The new content starts empty or, given source, as a copy of source.
  explicit PartialFile(std::string target, const std::string& source = "")
      : target_(std::move(target)), partial_(target_ + kPartialSuffix) {
    if (source.empty()) {
      file_.emplace(partial_, ZFileMode::kReplace);
      return;
    }
    DCopyFile(source, partial_);  // a failed copy removes what it wrote
    try {
      file_.emplace(partial_, ZFileMode::kReadWrite);
    } catch (const ZError&) {
      platform::DeleteFile(partial_);
      throw;
    }
  }
  ~PartialFile() {
    if (!file_) return;
    file_.reset();
    platform::DeleteFile(partial_);
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  SFile& File() { return *file_; }
  // The partial file's name; its content is what was written so far.
  const std::string& Name() const { return partial_; }

  void Append(const char* data, int len) { file_->SWrite(data, len); }

  void Commit() {
    file_.reset();
    if (!platform::MoveFile(partial_, target_, /*replace=*/true)) {
      const int error = errno;
      platform::DeleteFile(partial_);
      errno = error;
      OutSystemError(target_);
    }
  }

 private:
  std::string target_;
  std::string partial_;
  std::optional<SFile> file_;
};

}  // namespace

std::string RefusedNameText(const std::string& name, int logical_file) {
  std::string shown;
  for (char c : name) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return "Архив обновления содержит недопустимое имя папки или файла \""_w + shown +
         "\" (логический файл "_w + std::to_string(logical_file) + "). #Обновление не выполнено."_w;
}

void ExtractFileSet(WFile& archive, WRec& rec, int n, const std::string& base) {
  if (archive.WOpen_file(n) == static_cast<std::uint32_t>(LenEof)) return;
  bool need = true;
  for (;;) {
    if (need && !archive.WRead(&rec)) return;
    const std::string folder = RecordName(rec, n, false);
    ReadEntryRecord(archive, rec, n);
    const std::string name = RecordName(rec, n, true);
    PartialFile target(base + folder + "\\" + name);
    for (;;) {
      if (!archive.WRead(&rec)) {
        target.Commit();
        return;
      }
      if (rec.Type == kNameRecordType) break;
      if (rec.Type == kPieceRecordType) target.Append(rec.Buf, rec.Len);
    }
    target.Commit();
    need = false;
  }
}

void ApplyUpdate(const std::string& archive_file, const InstallFolders& folders) {
  WFile archive(archive_file, /*read_only=*/true);
  WRec rec;
  const std::string cfg_file = folders.cfg + "Cfg.tef";
  {
    SFile cfg(cfg_file, ZFileMode::kRead);
    if (!ReadCfg(cfg)) SetError(cfg_file, kMsgNoInstallation);
  }
  const std::vector<FileSet> sets = SetsFor(static_cast<unsigned char>(Cfg[kCfgSelector]));
  for (const FileSet& set : sets) CheckSetNames(archive, rec, set.n);

  PutCfgWord(kCfgFlags0, GetCfgWord(kCfgFlags0) | kCfgUpdating);
  {
    SFile cfg(cfg_file, ZFileMode::kReadWrite);
    WriteCfg(cfg);
  }
  for (const FileSet& set : sets) ExtractFileSet(archive, rec, set.n, folders.install + set.prefix);

  {
    SFile cfg(folders.cfg + "cfg.tef", ZFileMode::kReadWrite);
    if (!ReadCfg(cfg)) SetError(cfg_file, kMsgNoInstallation);
  }
  MarkCfgUpdated();
  // The finished record reaches both reference folders first and the
  // configuration file last, each as a whole new file renamed over the old
  // one: until that last rename the folder shows an update under way, so a
  // run stopped anywhere before it can be repeated to the end.
  PartialFile updated(folders.cfg + "cfg.tef", folders.cfg + "cfg.tef");
  WriteCfg(updated.File());
  for (const std::string* etalon : {&folders.rus_etalon, &folders.ukr_etalon}) {
    PartialFile copy(*etalon + "cfg.tef", updated.Name());
    copy.Commit();
  }
  updated.Commit();
}

}  // namespace tef
