// The sections of an ELF program image, found through its section header
// table: tefpack looks for debug sections, to tell when a package is about
// to carry an image that was not stripped, and the package finds the
// windows it carries in a section of its own image.
#ifndef TEF_PACKAGE_IMAGE_SECTIONS_H_
#define TEF_PACKAGE_IMAGE_SECTIONS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "package/host_file.h"

namespace tef {

struct ImageSection {
  std::string name;
  std::uint64_t offset = 0;  // of its bytes in the file
  std::uint64_t size = 0;
};

// image's sections, in table order. Empty for anything that is not a
// little-endian ELF file (32 or 64 bit) with a whole section header table
// and section name table: a file that is no ELF image, or is cut short or
// damaged, is simply none of these. Every offset, size and count is checked
// against the file before it is read; a section whose name does not end
// within the name table, or whose bytes do not lie within the file (a
// section that occupies none, such as .bss, included), is passed over.
// image is left at no particular position; file errors raise ZError.
std::vector<ImageSection> ImageSections(HostFile& image);

// The names of image's sections that hold debug information (".debug_..."
// or ".zdebug_..."), in table order.
std::vector<std::string> DebugSectionNames(HostFile& image);

}  // namespace tef

#endif  // TEF_PACKAGE_IMAGE_SECTIONS_H_
