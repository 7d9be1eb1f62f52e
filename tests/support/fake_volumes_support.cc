#include <cerrno>
#include <utility>

#include "tests/support/fake_volumes.h"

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
  for (const auto& [letter, volume] : volumes_) mask |= 1u << (letter - 'A');
  return mask;
}

unsigned FakeVolumes::DriveType(char letter) {
  const FakeVolume* volume = Find(letter);
  return volume != nullptr ? volume->type : platform::kDriveNoRootDir;
}

std::uint64_t FakeVolumes::FreeBytesAvailable(char letter) {
  const FakeVolume* volume = Find(letter);
  return volume != nullptr && !volume->scratch_root.empty() ? volume->free_bytes : 0;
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
