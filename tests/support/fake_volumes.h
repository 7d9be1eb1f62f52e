// Volume services for tests: a fixed description of a machine's drives,
// installed for the lifetime of the object.
//
//   FakeVolumes volumes;
//   volumes.Add('C', {platform::kDriveFixed, 1000, "\\Device\\C", "C:\\"});
//   volumes.Add('S', {platform::kDriveFixed, 1000, "\\??\\C:\\DATA", "S:\\"});
#ifndef TEF_TESTS_SUPPORT_FAKE_VOLUMES_H_
#define TEF_TESTS_SUPPORT_FAKE_VOLUMES_H_

#include <cstdint>
#include <map>
#include <string>

#include "platform/volumes.h"

namespace tef::testing {

struct FakeVolume {
  unsigned type = platform::kDriveFixed;
  std::uint64_t free_bytes = 0;
  std::string device_name;   // Windows-1251, as DeviceName returns it
  std::string scratch_root;  // a program path ending in "\", or empty
  // Added to free_bytes while the drive has no scratch folder: the space a
  // leftover gives back when it goes.
  std::uint64_t freed_by_leftover = 0;
};

class FakeVolumes : public platform::Volumes {
 public:
  FakeVolumes();            // installs itself
  ~FakeVolumes() override;  // restores what was installed before
  FakeVolumes(const FakeVolumes&) = delete;
  FakeVolumes& operator=(const FakeVolumes&) = delete;

  void Add(char letter, FakeVolume volume);

  std::uint32_t LogicalDrives() override;
  unsigned DriveType(char letter) override;
  std::uint64_t FreeBytesAvailable(char letter) override;
  std::string DeviceName(char letter) override;
  std::string ScratchRoot(char letter) override;

 private:
  const FakeVolume* Find(char letter) const;

  std::map<char, FakeVolume> volumes_;
  platform::Volumes* previous_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_FAKE_VOLUMES_H_
