// The debug sections of an ELF program image, found through its section
// header table, so that tefpack can tell when a package is about to carry an
// image that was not stripped.
#ifndef TEF_TOOLS_TEFPACK_IMAGE_SECTIONS_H_
#define TEF_TOOLS_TEFPACK_IMAGE_SECTIONS_H_

#include <string>
#include <vector>

#include "package/host_file.h"

namespace tef::tefpack {

// The names of image's sections that hold debug information (".debug_..."
// or ".zdebug_..."), in table order. Empty for anything that is not a
// little-endian ELF file (32 or 64 bit) with a whole section header table
// and section name table: a file that is no ELF image, or is cut short or
// damaged, is simply none of these. Every offset, size and count is checked
// against the file before it is read, and a section whose name does not end
// within the name table is passed over. image is left at no particular
// position; file errors raise ZError.
std::vector<std::string> DebugSectionNames(HostFile& image);

}  // namespace tef::tefpack

#endif  // TEF_TOOLS_TEFPACK_IMAGE_SECTIONS_H_
