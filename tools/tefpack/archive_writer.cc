#include "tools/tefpack/archive_writer.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "messages/stop.h"
#include "package/update_archive.h"
#include "recfile/rec_prefix.h"
#include "tools/tefpack/progress_line.h"

namespace tef::tefpack {
namespace {

// The pieces of a file: kPieceSize bytes each, the last one shorter; when
// the last piece would be the single byte "@" the one before it gives up
// its last byte, since a one-byte "@" body reads as the end of the file.
void WritePieces(const TreeFile& file, ArchiveWriter& archive) {
  HostFile in(file.host_path, HostFile::Mode::kRead);
  std::vector<char> piece(kPieceSize);
  std::uint64_t offset = 0;
  while (offset < file.size) {
    std::uint64_t len = std::min<std::uint64_t>(kPieceSize, file.size - offset);
    if (file.size - offset == kPieceSize + 1) {
      in.Seek(static_cast<std::int64_t>(file.size - 1), 0);
      char last = 0;
      if (in.Read(&last, 1) == 1 && last == kEofMark) len = kPieceSize - 1;
      in.Seek(static_cast<std::int64_t>(offset), 0);
    }
    if (in.Read(piece.data(), len) != len) {
      throw std::runtime_error(file.host_path + ": the file changed while it was read");
    }
    archive.Piece(offset, piece.data(), len);
    offset += len;
  }
  char extra;
  if (in.Read(&extra, 1) != 0) {
    throw std::runtime_error(file.host_path + ": the file changed while it was read");
  }
}

}  // namespace

std::uint32_t WriteArchive(const ArchiveTree& tree, HostFile& out) {
  ArchiveWriter archive(out);
  ProgressLine progress;
  std::uint64_t bytes = 0;
  std::size_t files = 0;
  for (const auto& set : tree.sets) {
    for (const TreeFile& file : set) {
      StopIfSignalled();
      archive.Entry(file.folder, file.name);
      WritePieces(file, archive);
      bytes += file.size;
      progress.Show("archive: " + std::to_string(++files) + " files, " + std::to_string(bytes) +
                    " bytes");
    }
    archive.EndFile();
  }
  return archive.Finish();
}

}  // namespace tef::tefpack
