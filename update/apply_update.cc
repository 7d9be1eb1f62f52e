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

// Checks every entry of set n before anything is written; returns how many
// there are.
int CheckFileSet(WFile& archive, WRec& rec, int n, const std::string& install) {
  int count = 0;
  ArchiveEntryReader entries(archive, rec, n);
  for (; entries.NextEntry(); ++count) {
    const std::string relative = FileSetPrefix(n) + entries.folder() + "\\" + entries.name();
    if (IsUpdateOwnFile(relative)) SetError(RefusedNameText(relative, n), 0);
    if (!platform::CheckPublishable(install + relative)) RefuseLength(install + relative, n);
  }
  return count;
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
                    platform::PublishQueue& queue, UpdateView& view) {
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
    view.FileWritten(n, target, size);
  }
}

void ExtractFileSet(WFile& archive, WRec& rec, int n, const std::string& base) {
  platform::PublishQueue queue;
  NullUpdateView none;
  ExtractFileSet(archive, rec, n, base, queue, none);
  FlushQueue(queue);
}

void ApplyUpdate(const std::string& archive_file, const InstallFolders& folders,
                 UpdateView& view) {
  WFile archive(archive_file, /*read_only=*/true);
  WRec rec;
  const std::string cfg_file = folders.cfg + "Cfg.tef";
  {
    SFile cfg(cfg_file, ZFileMode::kRead);
    if (!ReadCfg(cfg)) SetError(cfg_file, kMsgNoInstallation);
  }
  const std::vector<int> sets = SetsFor(static_cast<unsigned char>(Cfg[kCfgSelector]));
  int files = 0;
  for (int n : sets) files += CheckFileSet(archive, rec, n, folders.install);
  for (const std::string* folder : {&folders.cfg, &folders.rus_etalon, &folders.ukr_etalon}) {
    if (!platform::CheckPublishable(*folder + "cfg.tef")) RefuseLength(*folder + "cfg.tef", 0);
  }

  view.FilesPlanned(files);

  PutCfgWord(kCfgFlags0, GetCfgWord(kCfgFlags0) | kCfgUpdating);
  PublishRecordFile(cfg_file, folders.cfg, "Cfg.tef");
  view.RecordPublished(UpdateView::RecordStep::kMarked, cfg_file);

  platform::PublishQueue queue;
  for (int n : sets) {
    ExtractFileSet(archive, rec, n, folders.install + FileSetPrefix(n), queue, view);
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
  for (const std::string* folder : {&folders.rus_etalon, &folders.ukr_etalon}) {
    PublishRecordFile(cfg_file, *folder, "cfg.tef");
    view.RecordPublished(UpdateView::RecordStep::kReferenceCopy, *folder + "cfg.tef");
  }
  PublishRecordFile(cfg_file, folders.cfg, "Cfg.tef");
  view.RecordPublished(UpdateView::RecordStep::kUpdated, cfg_file);
}

}  // namespace tef
