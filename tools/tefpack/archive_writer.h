// Writes the update archive of a tree through ArchiveWriter
// (package/update_archive.h), splitting each file into pieces.
#ifndef TEF_TOOLS_TEFPACK_ARCHIVE_WRITER_H_
#define TEF_TOOLS_TEFPACK_ARCHIVE_WRITER_H_

#include <cstdint>

#include "package/host_file.h"
#include "package/update_archive.h"
#include "tools/tefpack/archive_tree.h"

namespace tef::tefpack {

// Writes the archive of tree to out (at its start) and returns its size.
// Raises std::runtime_error when it would exceed 4 GiB or a file's size
// changed while it was read; file errors raise ZError.
std::uint32_t WriteArchive(const ArchiveTree& tree, HostFile& out);

}  // namespace tef::tefpack

#endif  // TEF_TOOLS_TEFPACK_ARCHIVE_WRITER_H_
