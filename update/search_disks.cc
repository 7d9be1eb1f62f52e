/*
 * Lists the fixed drives for the installation search, leaving out substituted letters, which
 * QuerySubst recognises by their device name's prefix.
 */
#include "update/search_disks.h"

#include <cstdint>
#include <string_view>

#include "platform/volumes.h"

namespace tef {
namespace {

constexpr std::string_view kSubstPrefix = "\\??\\";
constexpr std::size_t kSubstTargetMax = 252;

}  // namespace

std::string QuerySubst(char letter) {
  const std::string device = platform::CurrentVolumes().DeviceName(letter);
  if (!device.starts_with(kSubstPrefix)) return {};
  // substr keeps at most 252 characters after the prefix, whatever the device name's length.
  return device.substr(kSubstPrefix.size(), kSubstTargetMax);
}

std::string GetDiskList() {
  platform::Volumes& volumes = platform::CurrentVolumes();
  const std::uint32_t mask = volumes.LogicalDrives();
  std::string list;
  for (int i = 0; i < 26; ++i) {
    // Bit i stands for letter 'A' + i: a mask of 0x0C checks C and D, and with both fixed and real
    // the list is "C:\" CR LF "D:\" CR LF.
    if ((mask & (std::uint32_t{1} << i)) == 0) continue;
    const char letter = static_cast<char>('A' + i);
    if (volumes.DriveType(letter) != platform::kDriveFixed) continue;
    if (!QuerySubst(letter).empty()) continue;
    list += letter;
    list += ":\\\r\n";
  }
  return list;
}

}  // namespace tef
