#include "package/archive_lister.h"

#include <cstdint>

#include "package/package_format.h"
#include "package/update_archive.h"
#include "platform/cp1251.h"
#include "recfile/wfile.h"
#include "recfile/wrec.h"

namespace tef {

void ListArchive(WFile& archive, std::ostream& out) {
  out << "archive: " << archive.GTotalLen() << " bytes\n";
  WRec rec;
  // Only the file sets carry product files; the archive's other logical
  // files are none of a reader's concern.
  for (std::uint32_t n = kFirstFileSet; n <= kLastFileSet && n < archive.GCountFile(); ++n) {
    out << "set " << n << " (" << archive.GLogLen(n) << " bytes)\n";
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
