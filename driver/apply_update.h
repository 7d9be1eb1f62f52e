// Applying the update: the product files of the update archive written into
// an installation folder, and the configuration record rewritten for
// edition 2.9.2.
//
// The archive's content convention (package/package_format.h): logical file
// n carries file set n; per product file a folder record (type 0: one folder
// name below the set's target prefix), a name record (type 0: the file name,
// trailing blanks not part of it), then data records: type 1 skipped, type
// 2 the next piece of the content, other types ignored. The next type-0
// record starts the next entry; the end-of-file record ends the set.
//
// Safety, which the convention alone does not give:
//  - every folder and name record of the sets to be written is checked
//    before anything is written: one holding "\", "/", ":", a NUL,
//    another character no file name may hold, or "#" (which the file layer
//    reads as an alias reference), or equal to "." or ".." or blanks only,
//    stops the update with kMsgBadArchiveName and nothing changed;
//  - each product file is written to a temporary name in its own folder and
//    renamed over the target when complete, so a failed or interrupted
//    write never leaves a half-written file where a whole one stood;
//  - an update stopped half way leaves bit 3 of flag word 0 set and the
//    edition unchanged, so the folder still validates and a second run
//    completes the job. The finished record is therefore written last:
//    the reference copies are replaced first, then the configuration file,
//    each as a whole new file renamed over the old one.
// Errors of the record file and the plain files are raised and not caught.
#ifndef TEF_DRIVER_APPLY_UPDATE_H_
#define TEF_DRIVER_APPLY_UPDATE_H_

#include <string>

#include "driver/check_folder.h"
#include "recfile/wfile.h"
#include "recfile/wrec.h"

namespace tef {

// The suffix of the temporary name a file is written under. It holds no
// "$": error texts name the file, and message composition reads "$" as a
// place for a value.
inline constexpr char kPartialSuffix[] = ".~part";

// Raised (ZError, number 0) for a folder or file name record the updater
// refuses; the text names the record and the logical file.
std::string RefusedNameText(const std::string& name, int logical_file);

// Writes every file of logical file n of archive below base (a folder
// ending in "\": the installation folder plus the set's prefix). The
// folders must exist. rec is the record buffer used throughout.
void ExtractFileSet(WFile& archive, WRec& rec, int n, const std::string& base);

// The whole update of folders from the archive (a program path): the
// configuration record read and marked, the sets of the selector written
// (1 or 2, then 3, 4 below "Rus\", 5 below "ukr\"), the record rewritten for
// edition 2.9.2 and copied into both reference folders. A reference folder
// that is missing stops the update with the record still marked.
void ApplyUpdate(const std::string& archive_file, const InstallFolders& folders);

}  // namespace tef

#endif  // TEF_DRIVER_APPLY_UPDATE_H_
