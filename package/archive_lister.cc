#include "package/archive_lister.h"

#include <cstdint>

#include "package/package_format.h"
#include "package/update_archive.h"
#include "platform/cp1251.h"
#include "recfile/wfile.h"
#include "recfile/wrec.h"

namespace tef {

void ListArchive(WFile& archive, std::ostream& out) {
  out << "archive: " << archive.GTotalLen() << " bytes, " << archive.GCountFile()
      << " logical files\n";
  WRec rec;
  for (std::uint32_t n = 0; n < archive.GCountFile(); ++n) {
    out << "logical file " << n << " (" << archive.GLogLen(n) << " bytes)\n";
    if (n < kFirstFileSet || n > kLastFileSet) continue;
    ArchiveEntryReader entries(archive, rec, static_cast<int>(n));
    while (entries.NextEntry()) {
      std::uint64_t size = 0;
      while (entries.NextPiece()) size += rec.Len;
      out << "  " << Cp1251ToUtf8(entries.folder()) << '\\' << Cp1251ToUtf8(entries.name()) << "  "
          << size << '\n';
    }
  }
}

}  // namespace tef
