// ChooseRoom of update/unpack_package.h.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/volumes.h"
#include "update/scratch.h"
#include "update/unpack_package.h"

namespace tef {
namespace {

// The fixed drive with the most free space (letter 0 when none has any);
// empty, after showing the refusal, when a running copy holds any fixed
// drive's scratch folder. *unwritable tells that there are fixed drives
// but none has a scratch root: a place where this user may create the
// scratch folder.
std::optional<DiskChoice> ChooseDisk(Leftovers kept, UpdateView& view, bool* unwritable) {
  platform::Volumes& volumes = platform::CurrentVolumes();
  const std::uint32_t mask = volumes.LogicalDrives();
  std::vector<char> fixed;
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('A' + i);
    if ((mask & (std::uint32_t{1} << i)) != 0 &&
        volumes.DriveType(letter) == platform::kDriveFixed) {
      fixed.push_back(letter);
    }
  }
  *unwritable = !fixed.empty();
  // Every leftover is locked before any is removed: when another copy runs,
  // this one ends having removed nothing.
  std::vector<platform::FolderLock> leftovers(fixed.size());
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    const std::string folder = ScratchFolder(fixed[i]);
    if (folder.empty()) continue;
    *unwritable = false;
    const platform::FolderLock::Result result = LockScratch(folder, false, &leftovers[i]);
    if (result == platform::FolderLock::Result::kBusy) {
      ShowScratchRefusal(folder, result);
      return std::nullopt;
    }
  }
  DiskChoice best;
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    const char letter = fixed[i];
    view.SetLDop("На диске "_w + std::string(1, letter));
    view.Repaint();
    const std::uint64_t free_bytes = volumes.FreeBytesAvailable(letter);
    if (kept == Leftovers::kRemove) RemoveScratch(letter, std::move(leftovers[i]));
    if (free_bytes > best.free_bytes) best = {letter, free_bytes};
  }
  return best;
}

}  // namespace

std::optional<DiskChoice> ChooseRoom(std::uint64_t needed, Leftovers leftovers, UpdateView& view,
                                     UnpackFailure* failure) {
  view.SetLst("Ждите! Выполняется поиск места для распаковки файлов"_w);
  view.Repaint();
  bool unwritable = false;
  const std::optional<DiskChoice> disk = ChooseDisk(leftovers, view, &unwritable);
  if (!disk) {
    *failure = UnpackFailure::kBusy;
    return std::nullopt;
  }
  if (unwritable) {
    // Room is not what is missing: this user may write nowhere on them.
    OutErr(
        std::string("Нет диска, на котором можно распаковать обновление: ни на одном "
                    "фиксированном диске нельзя создать временную папку "_w) +
            kScratchName +
            " (ни в корне диска, ни в домашней папке, ни во временной папке: $TMPDIR или /tmp). "
            "#Запустите обновление от имени пользователя, который может писать в одну из этих "
            "папок."_w,
        0);
    *failure = UnpackFailure::kNoSpace;
    return std::nullopt;
  }
  if (disk->letter == 0 || needed > disk->free_bytes) {
    OutErr(std::to_string(needed), kMsgNoSpace);
    *failure = UnpackFailure::kNoSpace;
    return std::nullopt;
  }
  return disk;
}

}  // namespace tef
