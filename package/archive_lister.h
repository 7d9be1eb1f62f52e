// Lists an update archive: its length and, for each file set (logical
// files 1 to 5), a line "set N (length bytes)" and the folder, name and
// size of every product file. The
// entries are read by the update's own entry reader (package/update_archive.h),
// so a listing refuses exactly what the update refuses.
#ifndef TEF_PACKAGE_ARCHIVE_LISTER_H_
#define TEF_PACKAGE_ARCHIVE_LISTER_H_

#include <ostream>

#include "recfile/wfile.h"

namespace tef {

// Errors of the record file and the reader's refusals are raised (ZError)
// after the lines listed so far.
void ListArchive(WFile& archive, std::ostream& out);

}  // namespace tef

#endif  // TEF_PACKAGE_ARCHIVE_LISTER_H_
