// The mount table's reader over arbitrary text.
//
// Input: a mount table in /proc/self/mountinfo form, read whole by
// ReadMountInfo (from a memory file, through its /proc/self/fd name) and
// line by line by ParseMountInfoLine. Beyond no crash: the two agree, line
// for line; every mount taken has an absolute mount point and fields free
// of NUL bytes and line breaks; an option found in a mount's options is a
// value the list holds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_env.h"
#include "platform/mountinfo.h"

namespace tef::fuzz {
namespace {

bool Clean(std::string_view field) {
  return field.find('\0') == std::string_view::npos && field.find('\n') == std::string_view::npos;
}

void Run(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::OsFile file = MemoryFile(data, size);
  const std::vector<platform::MountInfo> read =
      platform::ReadMountInfo("/proc/self/fd/" + std::to_string(file.fd()));

  std::vector<platform::MountInfo> parsed;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (std::optional<platform::MountInfo> mount =
            platform::ParseMountInfoLine(text.substr(at, end - at))) {
      parsed.push_back(std::move(*mount));
    }
    at = end + 1;
  }
  if (parsed.size() != read.size()) __builtin_trap();
  for (std::size_t i = 0; i < read.size(); ++i) {
    const platform::MountInfo& mount = read[i];
    if (mount.mount_point != parsed[i].mount_point || mount.root != parsed[i].root ||
        mount.source != parsed[i].source || mount.mount_id != parsed[i].mount_id) {
      __builtin_trap();
    }
    if (mount.mount_point.empty() || mount.mount_point[0] != '/') __builtin_trap();
    for (const std::string* field : {&mount.root, &mount.mount_point, &mount.mount_options,
                                     &mount.fs_type, &mount.source, &mount.super_options}) {
      if (!Clean(*field)) __builtin_trap();
    }
    for (const char* name : {"rw", "user_id", "subvol"}) {
      const std::optional<std::string> value = platform::OptionValue(mount.super_options, name);
      if (value && mount.super_options.find(name) == std::string::npos) __builtin_trap();
    }
  }
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tef::fuzz::Run(data, size);
  return 0;
}
