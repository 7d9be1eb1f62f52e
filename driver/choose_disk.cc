// ChooseDisk of driver/unpack_package.h.
#include "driver/scratch.h"
#include "driver/unpack_package.h"
#include "platform/cp1251.h"
#include "platform/volumes.h"

namespace tef {

// Checks letters A to Z in the logical-drive mask, shows each fixed drive while it works, and
// keeps the drive with the most free bytes; because the comparison is strict, a tie keeps the
// earlier letter.
DiskChoice ChooseDisk(UnpackView& view) {
  platform::Volumes& volumes = platform::CurrentVolumes();
  const std::uint32_t mask = volumes.LogicalDrives();
  DiskChoice best;
  for (int i = 0; i < 26; ++i) {
    if ((mask & (std::uint32_t{1} << i)) == 0) continue;
    const char letter = static_cast<char>('A' + i);
    if (volumes.DriveType(letter) != platform::kDriveFixed) continue;
    view.SetLDop("На диске "_w + std::string(1, letter));
    view.Repaint();
    const std::uint64_t free_bytes = volumes.FreeBytesAvailable(letter);
    // Free space is measured before the scratch is removed, so the space it frees is not counted.
    RemoveScratch(letter);
    if (free_bytes > best.free_bytes) best = {letter, free_bytes};
  }
  return best;
}

}  // namespace tef
