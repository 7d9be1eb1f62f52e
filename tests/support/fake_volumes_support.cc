/*
 * Answers volume queries from a map of drive letter to a fixed FakeVolume, installed for the
 * object's life. Each query goes through Find, which sets errno to ENOENT for an unknown letter;
 * the query then returns the no-root type, zero free space or an empty string.
 */
#include "tests/support/fake_volumes.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/path.h"
#include "update/scratch.h"

namespace tef::testing {

FakeVolumes::FakeVolumes() : previous_(platform::SetVolumes(this)) {}

FakeVolumes::~FakeVolumes() { platform::SetVolumes(previous_); }

void FakeVolumes::Add(char letter, FakeVolume volume) { volumes_[letter] = std::move(volume); }

const FakeVolume* FakeVolumes::Find(char letter) const {
  const auto it = volumes_.find(letter);
  if (it != volumes_.end()) return &it->second;
  errno = ENOENT;
  return nullptr;
}

std::uint32_t FakeVolumes::LogicalDrives() {
  std::uint32_t mask = 0;
  // Bit n stands for letter 'A'+n: drives C and S give 0x4 | 0x40000 = 0x40004.
  for (const auto& [letter, volume] : volumes_) mask |= 1u << (letter - 'A');
  return mask;
}

unsigned FakeVolumes::DriveType(char letter) {
  const FakeVolume* volume = Find(letter);
  return volume != nullptr ? volume->type : platform::kDriveNoRootDir;
}

std::uint64_t FakeVolumes::FreeBytesAvailable(char letter) {
  const FakeVolume* volume = Find(letter);
  // A drive without a scratch root reports no space at all, whatever free_bytes holds.
  if (volume == nullptr || volume->scratch_root.empty()) return 0;
  std::string scratch;
  // The extra space counts only when nothing is at the scratch name, not even a dangling link:
  // free_bytes 1000 with freed_by_leftover 500 gives 1500.
  if (volume->freed_by_leftover != 0 &&
      platform::ToHostPath(volume->scratch_root + kScratchName, &scratch) &&
      !std::filesystem::exists(std::filesystem::symlink_status(scratch))) {
    return volume->free_bytes + volume->freed_by_leftover;
  }
  return volume->free_bytes;
}

std::string FakeVolumes::DeviceName(char letter) {
  const FakeVolume* volume = Find(letter);
  return volume != nullptr ? volume->device_name : "";
}

std::string FakeVolumes::ScratchRoot(char letter) {
  const FakeVolume* volume = Find(letter);
  return volume != nullptr ? volume->scratch_root : "";
}

}  // namespace tef::testing
