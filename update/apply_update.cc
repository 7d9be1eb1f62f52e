#include "update/apply_update.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "update/config_record.h"
#include "update/installation_refusal.h"
#include "messages/errors.h"
#include "messages/out.h"
#include "messages/stop.h"
#include "package/update_archive.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/identity.h"
#include "platform/names.h"
#include "platform/publish.h"
#include "recfile/sfile.h"

namespace tef {
namespace {

// Whether relative (a path below the installation) names its configuration
// file.
bool IsConfigurationFile(const std::string& relative) {
  return platform::SameProgramName(relative, kCfgFile);
}

// The last entry of the sets to be written that names the configuration
// file: the file the finished record is made from. Its bytes are read from
// the archive again each time they are wanted, so none of it is held.
struct DeliveredRecord {
  int n = 0;
  int index = -1;  // among the entries of logical file n; -1 for none
  std::uint64_t size = 0;
  std::string relative;
  bool found() const { return index >= 0; }
};

[[noreturn]] void RefuseShortRecord(const DeliveredRecord& delivered) {
  SetError("Архив обновления содержит файл конфигурации \""_w + delivered.relative +
               "\" короче записи конфигурации ("_w + std::to_string(delivered.size) + " байт из "_w +
               std::to_string(kCfgLen) + ", логический файл "_w + std::to_string(delivered.n) +
               "). #Обновление не выполнено."_w,
           0);
}

// Passes bytes [from, to) of the delivered record to sink, read from the
// archive.
void StreamDelivered(WFile& archive, WRec& rec, const DeliveredRecord& delivered,
                     std::uint64_t from, std::uint64_t to,
                     const std::function<void(const char*, std::size_t)>& sink) {
  ArchiveEntryReader entries(archive, rec, delivered.n);
  for (int i = 0; i <= delivered.index; ++i) {
    if (!entries.NextEntry()) RefuseShortRecord(delivered);
  }
  std::uint64_t offset = 0;
  std::uint64_t passed = 0;
  while (offset < to && entries.NextPiece()) {
    const std::uint64_t end = offset + rec.Len;
    if (end > from) {
      const std::uint64_t begin = std::max(from, offset);
      const std::uint64_t stop = std::min(end, to);
      sink(rec.Buf + (begin - offset), static_cast<std::size_t>(stop - begin));
      passed += stop - begin;
    }
    offset = end;
  }
  // The archive is read-only and held; the entry is as the check measured it.
  if (passed != std::min(to, delivered.size) - std::min(from, delivered.size)) {
    RefuseShortRecord(delivered);
  }
}

// Writes what a configuration file carries beyond Cfg into file (target
// names it in errors).
using RecordTail = std::function<void(platform::StagedFile& file, const std::string& target)>;

// The bytes of source beyond the record.
RecordTail TailOf(SFile& source) {
  return [&source](platform::StagedFile& file, const std::string& target) {
    source.Seek(kCfgLen);
    char buffer[16384];
    for (int got; (got = source.SRead(buffer, sizeof buffer)) != 0;) {
      if (!file.Write(buffer, static_cast<std::size_t>(got))) OutSystemError(target);
    }
  };
}

// The sets an installation with the selector receives, in writing order.
std::vector<int> SetsFor(int selector) { return {FileSetOf(selector), 3, 4, 5}; }

// relative's folder below the set prefix base ("" or ending in "\"),
// without a closing "\".
std::string Join(const std::string& base, const std::string& folder) {
  std::string joined = base + folder;
  while (!joined.empty() && joined.back() == '\\') joined.pop_back();
  return joined;
}

// n is the logical file of the entry, 0 for a file of the record's own.
[[noreturn]] void RefuseLength(const std::string& target, int n) {
  const std::string from_set =
      n == 0 ? std::string() : " (логический файл "_w + std::to_string(n) + ")"_w;
  SetError("Путь "_w + target + " длиннее, чем допускает файловая система"_w + from_set +
               ". #Обновление не выполнено."_w,
           0);
}

// The folder at relative, held by tree; a folder that cannot be reached
// stops the update, naming it.
int FolderToWrite(platform::HeldTree& tree, const std::string& relative) {
  const int folder = tree.OpenFolder(relative);
  if (folder >= 0) return folder;
  if (tree.refused()) RefuseUnsafe(tree.refusal(), tree.program_root());
  const std::string shown = tree.program_root() + relative;
  const int reason = platform::LastError();
  if (reason == ENOTDIR || reason == EXDEV) {
    SetError("Папка "_w + shown +
                 " не является папкой установки: это файл или другая файловая система. "
                 "#Обновление не выполнено."_w,
             0);
  }
  OutSystemError(shown);
}

// The folder at relative, checked as one the update may write into: held,
// the installation owner's, and writable by whoever the update acts as.
int CheckedFolderToWrite(platform::HeldTree& tree, const std::string& relative) {
  const int fd = FolderToWrite(tree, relative);
  const std::string shown = "Папка "_w + tree.program_root() + relative;
  uid_t owner = 0;
  bool may_write = false;
  if (!platform::MayWriteIntoFolder(fd, &owner, &may_write)) {
    OutSystemError(tree.program_root() + relative);
  }
  if (owner != tree.owner()) {
    RefuseNotWritable(shown, "принадлежит другому пользователю (номер "_w +
                                 std::to_string(owner) + "), чем папка установки (номер "_w +
                                 std::to_string(tree.owner()) + ")"_w);
  }
  if (!may_write) {
    RefuseNotWritable(shown, "недоступна для записи пользователю, от имени которого выполняется "
                             "обновление"_w);
  }
  return fd;
}

// Checks that name can be written into the folder at folder (relative to
// tree) and returns its host name: the path within the program's limit,
// the name and its staging name within the host's, and any file there one
// that may be replaced. n as for RefuseLength.
std::string CheckTarget(platform::HeldTree& tree, const std::string& folder,
                        const std::string& name, int n) {
  const std::string shown = tree.program_root() + folder + "\\" + name;
  if (shown.size() > platform::kMaxPath) RefuseLength(shown, n);
  const int fd = CheckedFolderToWrite(tree, folder);
  std::string host_name;
  if (!tree.HostName(folder, name, &host_name)) {
    if (platform::LastError() == ENAMETOOLONG) RefuseLength(shown, n);
    OutSystemError(shown);
  }
  if (platform::StagingName(host_name).size() > NAME_MAX) RefuseLength(shown, n);
  struct stat st;
  if (!platform::CheckReplaceable(fd, host_name, &st)) {
    if (platform::LastError() == EACCES) {
      RefuseNotWritable("Файл "_w + shown,
                        "нельзя заменить: он доступен только для чтения или владелец папки "
                        "установки не может его изменять"_w);
    }
    OutSystemError(shown);
  }
  return host_name;
}

// Checks every entry of set n before anything is written; returns how many
// product files it writes. An entry naming the configuration file becomes
// *delivered, with its size.
int CheckFileSet(WFile& archive, WRec& rec, int n, platform::HeldTree& tree,
                 DeliveredRecord* delivered) {
  int count = 0;
  ArchiveEntryReader entries(archive, rec, n);
  for (int index = 0; entries.NextEntry(); ++index) {
    const std::string relative = FileSetPrefix(n) + entries.folder() + "\\" + entries.name();
    CheckTarget(tree, Join(FileSetPrefix(n), entries.folder()), entries.name(), n);
    if (!IsConfigurationFile(relative)) {
      ++count;
      continue;
    }
    *delivered = DeliveredRecord{n, index, 0, relative};
    while (entries.NextPiece()) delivered->size += rec.Len;
  }
  return count;
}

void FlushQueue(platform::PublishQueue& queue) {
  if (!queue.Flush() || !queue.SyncFolders()) OutSystemError(queue.failed());
}

// The configuration file, opened once below the installation and read
// into Cfg; raises when it cannot be opened or holds no whole record.
SFile ReadRecord(platform::HeldTree& tree) {
  const std::string shown = tree.program_root() + kCfgFile;
  SFile cfg(shown, tree.OpenFile(kCfgFile));
  if (!ReadCfg(cfg)) SetError(shown, kMsgNoInstallation);
  return cfg;
}

// Publishes the file name of folder (relative to tree) as Cfg followed by
// tail, and syncs the folder: one durable step of the record's states.
void PublishRecordFile(const RecordTail& tail, platform::HeldTree& tree, const std::string& folder,
                       const std::string& name) {
  StopIfSignalled();
  const std::string target = tree.program_root() + folder + "\\" + name;
  const int fd = FolderToWrite(tree, folder);
  std::string host_name;
  if (!tree.HostName(folder, name, &host_name)) OutSystemError(target);
  platform::StagedFile file = platform::StagedFile::BeginAt(fd, host_name);
  if (!file.valid() || !file.Write(Cfg, kCfgLen)) OutSystemError(target);
  tail(file, target);
  if (!file.Publish()) OutSystemError(target);
  if (!platform::CurrentFileSystem().Sync(fd)) OutSystemError(tree.program_root() + folder);
}

}  // namespace

void CheckRecordTargets(platform::HeldTree& tree) {
  for (const char* folder : {kCfgFolder, kRusEtalonFolder, kUkrEtalonFolder}) {
    CheckTarget(tree, folder, "cfg.tef", 0);
  }
}

void ExtractFileSet(WFile& archive, WRec& rec, int n, platform::HeldTree& tree,
                    const std::string& base, platform::PublishQueue& queue, UpdateView& view,
                    bool record_apart) {
  ArchiveEntryReader entries(archive, rec, n);
  // Safe points: before each file and each piece of one. A stop abandons
  // the staged files the queue holds; published ones stay, whole.
  while (entries.NextEntry()) {
    StopIfSignalled();
    const std::string folder = Join(base.empty() ? base : base + "\\", entries.folder());
    if (record_apart && IsConfigurationFile(folder + "\\" + entries.name())) continue;
    const std::string target = tree.program_root() + folder + "\\" + entries.name();
    const int fd = FolderToWrite(tree, folder);
    std::string host_name;
    if (!tree.HostName(folder, entries.name(), &host_name)) OutSystemError(target);
    platform::StagedFile* file = queue.Stage(fd, host_name, target);
    if (file == nullptr) OutSystemError(queue.failed());
    std::uint64_t size = 0;
    while (entries.NextPiece()) {
      StopIfSignalled();
      if (!file->Write(rec.Buf, rec.Len)) OutSystemError(target);
      size += rec.Len;
    }
    if (!queue.Done(size)) OutSystemError(queue.failed());
    view.FileWritten(n, target, size);
  }
}

void ExtractFileSet(WFile& archive, WRec& rec, int n, platform::HeldTree& tree,
                    const std::string& base) {
  platform::PublishQueue queue;
  NullUpdateView none;
  ExtractFileSet(archive, rec, n, tree, base, queue, none, false);
  FlushQueue(queue);
}

void ApplyUpdate(WFile& archive, const InstallFolders& folders, UpdateView& view) {
  platform::HeldTree& tree = *folders.tree;
  const ActAsTreeOwner as(tree);
  WRec rec;
  SFile found = ReadRecord(tree);
  const std::vector<int> sets = SetsFor(static_cast<unsigned char>(Cfg[kCfgSelector]));
  int files = 0;
  DeliveredRecord delivered;
  for (int n : sets) files += CheckFileSet(archive, rec, n, tree, &delivered);
  if (delivered.found() && delivered.size < static_cast<std::uint64_t>(kCfgLen)) {
    RefuseShortRecord(delivered);
  }
  CheckRecordTargets(tree);

  view.FilesPlanned(files);

  const std::string cfg_file = tree.program_root() + kCfgFile;
  PutCfgWord(kCfgFlags0, GetCfgWord(kCfgFlags0) | kCfgUpdating);
  PublishRecordFile(TailOf(found), tree, kCfgFolder, "Cfg.tef");
  view.RecordPublished(UpdateView::RecordStep::kMarked, cfg_file);

  platform::PublishQueue queue;
  for (int n : sets) {
    std::string prefix = FileSetPrefix(n);
    if (!prefix.empty()) prefix.pop_back();
    ExtractFileSet(archive, rec, n, tree, prefix, queue, view, true);
  }
  FlushQueue(queue);

  // The finished record is made from the configuration file the archive
  // delivers, when it carries one; else from the installation's own, read
  // again as the sets left it. Its bytes beyond the record come from the
  // same source. The installation's own file stays marked meanwhile.
  std::optional<SFile> written;
  RecordTail tail;
  if (delivered.found()) {
    std::string record;
    StreamDelivered(archive, rec, delivered, 0, kCfgLen,
                    [&record](const char* bytes, std::size_t n) { record.append(bytes, n); });
    if (!TakeCfg(record)) RefuseShortRecord(delivered);
    tail = [&](platform::StagedFile& file, const std::string& target) {
      StreamDelivered(archive, rec, delivered, kCfgLen, delivered.size,
                      [&](const char* bytes, std::size_t n) {
                        if (!file.Write(bytes, n)) OutSystemError(target);
                      });
    };
  } else {
    tail = TailOf(written.emplace(ReadRecord(tree)));
  }
  MarkCfgUpdated();
  // Until the configuration file itself is published the folder shows an
  // update under way, so a run stopped before that can be repeated to the
  // end.
  for (const char* folder : {kRusEtalonFolder, kUkrEtalonFolder}) {
    PublishRecordFile(tail, tree, folder, "cfg.tef");
    view.RecordPublished(UpdateView::RecordStep::kReferenceCopy,
                         tree.program_root() + folder + "\\cfg.tef");
  }
  PublishRecordFile(tail, tree, kCfgFolder, "Cfg.tef");
  view.RecordPublished(UpdateView::RecordStep::kUpdated, cfg_file);
}

void ApplyUpdate(const std::string& archive_file, const InstallFolders& folders) {
  WFile archive(archive_file, /*read_only=*/true);
  NullUpdateView none;
  ApplyUpdate(archive, folders, none);
}

}  // namespace tef
