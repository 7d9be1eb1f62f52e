#include "driver/apply_update.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include "driver/config_record.h"
#include "messages/errors.h"
#include "messages/out.h"
#include "package/package_format.h"
#include "platform/cp1251.h"
#include "platform/names.h"
#include "platform/publish.h"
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

// Files the update itself rewrites, below the installation folder: an
// archive entry naming one would be overwritten by the record's own states.
constexpr std::string_view kRecordFiles[] = {"Cfg\\cfg.tef", "Cfg\\alias.tef",
                                             "Rus\\Etalon\\cfg.tef", "Ukr\\Etalon\\cfg.tef"};

// The name a folder or name record carries; raises for a record that is no
// text record or whose name the updater refuses.
std::string RecordName(const WRec& rec, int n, bool strip_blanks) {
  std::string name(rec.Buf, rec.Len);
  if (strip_blanks) name.erase(name.find_last_not_of(' ') + 1);
  // "#" would make the file layer read the path as an alias reference.
  if (rec.Type != kNameRecordType || !platform::IsValidProgramName(name) ||
      name.find('#') != std::string::npos || name.find_first_not_of(' ') == std::string::npos) {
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

// Walks logical file n entry by entry: Entry(folder, name) at the start of
// each, Piece(rec) for each content record, End() when the entry is
// complete.
template <class Visitor>
void WalkSet(WFile& archive, WRec& rec, int n, Visitor& visitor) {
  if (archive.WOpen_file(n) == static_cast<std::uint32_t>(LenEof)) return;
  bool need = true;
  for (;;) {
    if (need && !archive.WRead(&rec)) return;
    const std::string folder = RecordName(rec, n, false);
    ReadEntryRecord(archive, rec, n);
    const std::string name = RecordName(rec, n, true);
    visitor.Entry(folder, name);
    bool more;
    while ((more = archive.WRead(&rec)) && rec.Type != kNameRecordType) {
      if (rec.Type == kPieceRecordType) visitor.Piece(rec);
    }
    visitor.End();
    if (!more) return;
    need = false;
  }
}

// n is the logical file of the entry, 0 for a file of the record's own.
[[noreturn]] void RefuseLength(const std::string& target, int n) {
  const std::string from_set =
      n == 0 ? std::string() : " (логический файл "_w + std::to_string(n) + ")"_w;
  SetError("Путь "_w + target + " длиннее, чем допускает файловая система"_w + from_set +
               ". #Обновление не выполнено."_w,
           0);
}

// Checks every entry of a set before anything is written.
class SetChecker {
 public:
  SetChecker(const std::string& install, const FileSet& set) : install_(install), set_(set) {}
  void Entry(const std::string& folder, const std::string& name) {
    const std::string relative = set_.prefix + folder + "\\" + name;
    for (std::string_view record_file : kRecordFiles) {
      if (platform::SameProgramName(relative, record_file)) SetError(RefusedNameText(relative, set_.n), 0);
    }
    if (!platform::CheckPublishable(install_ + relative)) RefuseLength(install_ + relative, set_.n);
  }
  void Piece(const WRec&) {}
  void End() {}

 private:
  const std::string& install_;
  const FileSet& set_;
};

// Writes each entry of a set through the queue.
class SetWriter {
 public:
  SetWriter(const std::string& base, platform::PublishQueue& queue) : base_(base), queue_(queue) {}
  void Entry(const std::string& folder, const std::string& name) {
    target_ = base_ + folder + "\\" + name;
    file_ = queue_.Stage(target_);
    if (file_ == nullptr) OutSystemError(queue_.failed());
    size_ = 0;
  }
  void Piece(const WRec& rec) {
    if (!file_->Write(rec.Buf, rec.Len)) OutSystemError(target_);
    size_ += rec.Len;
  }
  void End() {
    if (!queue_.Done(size_)) OutSystemError(queue_.failed());
  }

 private:
  const std::string& base_;
  platform::PublishQueue& queue_;
  std::string target_;
  platform::StagedFile* file_ = nullptr;
  std::uint64_t size_ = 0;
};

void FlushQueue(platform::PublishQueue& queue) {
  if (!queue.Flush() || !queue.SyncFolders()) OutSystemError(queue.failed());
}

// Publishes target as Cfg followed by the bytes of source beyond the record,
// and syncs target's folder: one durable step of the record's states.
void PublishRecordFile(const std::string& source, const std::string& folder,
                       const std::string& name) {
  const std::string target = folder + name;
  platform::StagedFile file = platform::StagedFile::Begin(target);
  if (!file.valid() || !file.Write(Cfg, kCfgLen)) OutSystemError(target);
  {
    SFile rest(source, ZFileMode::kRead);
    rest.Seek(kCfgLen);
    char buffer[16384];
    for (int got; (got = rest.SRead(buffer, sizeof buffer)) != 0;) {
      if (!file.Write(buffer, static_cast<std::size_t>(got))) OutSystemError(target);
    }
  }
  if (!file.Publish()) OutSystemError(target);
  if (!platform::SyncFolder(folder)) OutSystemError(folder);
}

}  // namespace

std::string RefusedNameText(const std::string& name, int logical_file) {
  std::string shown;
  for (char c : name) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return "Архив обновления содержит недопустимое имя папки или файла \""_w + shown +
         "\" (логический файл "_w + std::to_string(logical_file) + "). #Обновление не выполнено."_w;
}

void ExtractFileSet(WFile& archive, WRec& rec, int n, const std::string& base,
                    platform::PublishQueue& queue) {
  SetWriter writer(base, queue);
  WalkSet(archive, rec, n, writer);
}

void ExtractFileSet(WFile& archive, WRec& rec, int n, const std::string& base) {
  platform::PublishQueue queue;
  ExtractFileSet(archive, rec, n, base, queue);
  FlushQueue(queue);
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
  for (const FileSet& set : sets) {
    SetChecker checker(folders.install, set);
    WalkSet(archive, rec, set.n, checker);
  }
  for (const std::string* folder : {&folders.cfg, &folders.rus_etalon, &folders.ukr_etalon}) {
    if (!platform::CheckPublishable(*folder + "cfg.tef")) RefuseLength(*folder + "cfg.tef", 0);
  }

  PutCfgWord(kCfgFlags0, GetCfgWord(kCfgFlags0) | kCfgUpdating);
  PublishRecordFile(cfg_file, folders.cfg, "Cfg.tef");

  platform::PublishQueue queue;
  for (const FileSet& set : sets) {
    ExtractFileSet(archive, rec, set.n, folders.install + set.prefix, queue);
  }
  FlushQueue(queue);

  {
    SFile cfg(cfg_file, ZFileMode::kRead);
    if (!ReadCfg(cfg)) SetError(cfg_file, kMsgNoInstallation);
  }
  MarkCfgUpdated();
  // Until the configuration file itself is published the folder shows an
  // update under way, so a run stopped before that can be repeated to the
  // end.
  PublishRecordFile(cfg_file, folders.rus_etalon, "cfg.tef");
  PublishRecordFile(cfg_file, folders.ukr_etalon, "cfg.tef");
  PublishRecordFile(cfg_file, folders.cfg, "Cfg.tef");
}

}  // namespace tef
