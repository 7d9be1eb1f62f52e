// ChooseDisk of update/unpack_package.h.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "update/scratch.h"
#include "update/unpack_package.h"
#include "platform/cp1251.h"
#include "platform/volumes.h"

namespace tef {

std::optional<DiskChoice> ChooseDisk(UpdateView& view) {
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
  // Every leftover is locked before any is removed: when another copy runs,
  // this one ends having removed nothing.
  std::vector<platform::FolderLock> leftovers(fixed.size());
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    const std::string folder = ScratchFolder(fixed[i]);
    if (folder.empty()) continue;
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
    RemoveScratch(letter, std::move(leftovers[i]));
    if (free_bytes > best.free_bytes) best = {letter, free_bytes};
  }
  return best;
}

}  // namespace tef
