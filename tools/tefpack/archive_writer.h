// Writes an update archive in one pass: the compound header and table, then
// the records of logical files 0 .. kArchiveFileCount - 1 one after another,
// each ending with its end-of-file record (docs/formats.md, "Update
// archive"). Reading it back needs nothing but the header and the table.
#ifndef TEF_TOOLS_TEFPACK_ARCHIVE_WRITER_H_
#define TEF_TOOLS_TEFPACK_ARCHIVE_WRITER_H_

#include <cstdint>

#include "package/host_file.h"
#include "tools/tefpack/archive_tree.h"

namespace tef::tefpack {

// Writes the archive of tree to out (at its start) and returns its size.
// Raises std::runtime_error when it would exceed 4 GiB or a file's size
// changed while it was read; file errors raise ZError.
std::uint32_t WriteArchive(const ArchiveTree& tree, HostFile& out);

}  // namespace tef::tefpack

#endif  // TEF_TOOLS_TEFPACK_ARCHIVE_WRITER_H_
