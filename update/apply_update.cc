#include "update/apply_update.h"

#include <cerrno>
#include <vector>

#include "update/config_record.h"
#include "messages/errors.h"
#include "messages/out.h"
#include "package/update_archive.h"
#include "platform/cp1251.h"
#include "platform/publish.h"
#include "recfile/sfile.h"

namespace tef {
namespace {

// The sets an installation with the selector receives, in writing order.
std::vector<int> SetsFor(int selector) { return {selector == 0 ? 1 : 2, 3, 4, 5}; }

// n is the logical file of the entry, 0 for a file of the record's own.
[[noreturn]] void RefuseLength(const std::string& target, int n) {
  const std::string from_set =
      n == 0 ? std::string() : " (логический файл "_w + std::to_string(n) + ")"_w;
  SetError("Путь "_w + target + " длиннее, чем допускает файловая система"_w + from_set +
               ". #Обновление не выполнено."_w,
           0);
}

// Checks every entry of set n before anything is written.
void CheckFileSet(WFile& archive, WRec& rec, int n, const std::string& install) {
  ArchiveEntryReader entries(archive, rec, n);
  while (entries.NextEntry()) {
    const std::string relative = FileSetPrefix(n) + entries.folder() + "\\" + entries.name();
    if (IsUpdateOwnFile(relative)) SetError(RefusedNameText(relative, n), 0);
    if (!platform::CheckPublishable(install + relative)) RefuseLength(install + relative, n);
  }
}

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

void ExtractFileSet(WFile& archive, WRec& rec, int n, const std::string& base,
                    platform::PublishQueue& queue) {
  ArchiveEntryReader entries(archive, rec, n);
  while (entries.NextEntry()) {
    const std::string target = base + entries.folder() + "\\" + entries.name();
    platform::StagedFile* file = queue.Stage(target);
    if (file == nullptr) OutSystemError(queue.failed());
    std::uint64_t size = 0;
    while (entries.NextPiece()) {
      if (!file->Write(rec.Buf, rec.Len)) OutSystemError(target);
      size += rec.Len;
    }
    if (!queue.Done(size)) OutSystemError(queue.failed());
  }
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
  const std::vector<int> sets = SetsFor(static_cast<unsigned char>(Cfg[kCfgSelector]));
  for (int n : sets) CheckFileSet(archive, rec, n, folders.install);
  for (const std::string* folder : {&folders.cfg, &folders.rus_etalon, &folders.ukr_etalon}) {
    if (!platform::CheckPublishable(*folder + "cfg.tef")) RefuseLength(*folder + "cfg.tef", 0);
  }

  PutCfgWord(kCfgFlags0, GetCfgWord(kCfgFlags0) | kCfgUpdating);
  PublishRecordFile(cfg_file, folders.cfg, "Cfg.tef");

  platform::PublishQueue queue;
  for (int n : sets) ExtractFileSet(archive, rec, n, folders.install + FileSetPrefix(n), queue);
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
