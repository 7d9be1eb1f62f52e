// tefpack's search of an updater image for debug sections, over arbitrary
// image bytes.
//
// Input: the image file. Beyond no crash: every name found is a debug
// section's name, whole (no NUL inside).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_env.h"
#include "package/host_file.h"
#include "package/image_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tef::fuzz::PutFile("image", data, size);
  tef::HostFile image(tef::fuzz::HostPath("image"), tef::HostFile::Mode::kRead);
  for (const std::string& name : tef::DebugSectionNames(image)) {
    if (!name.starts_with(".debug_") && !name.starts_with(".zdebug_")) __builtin_trap();
    if (name.find('\0') != std::string::npos) __builtin_trap();
  }
  return 0;
}
