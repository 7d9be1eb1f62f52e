// Applying the update: the product files of the update archive written into
// an installation folder, and the configuration record rewritten for
// edition 2.9.2.
//
// The archive's entries are read by ArchiveEntryReader
// (package/update_archive.h), which also refuses the names no entry may
// carry; file set n goes below FileSetPrefix(n).
//
// Safety and durability, which the convention alone does not give:
//  - before the record is marked, every folder and name record of the sets
//    to be written is checked: a name RefusedArchiveName refuses, or an
//    entry naming a file the update rewrites itself (IsUpdateOwnFile),
//    stops the update with nothing changed; so does a target path, or the
//    staging name of one, beyond the host's limits;
//  - every file is published (platform/publish.h): written under a staging
//    name in its own folder, synced, renamed over the target. A link at a
//    target's name is replaced, never written through;
//  - the record goes through three states on the disk, each published and
//    its folder synced before the next step: as found; marked (bit 3 of flag
//    word 0, before any product file is written); updated, published last,
//    after every product file and both reference copies are durable. A run
//    stopped anywhere, by an error, a kill or a power cut, leaves every
//    product file old or new and whole and the record as found or marked,
//    and running the update again completes the job.
// Errors of the record file and the plain files are raised and not caught.
#ifndef TEF_UPDATE_APPLY_UPDATE_H_
#define TEF_UPDATE_APPLY_UPDATE_H_

#include <string>

#include "update/check_folder.h"
#include "update/update_view.h"
#include "package/update_archive.h"
#include "platform/publish_queue.h"
#include "recfile/wfile.h"
#include "recfile/wrec.h"

namespace tef {

// Writes every file of logical file n of archive below base (a folder
// ending in "\": the installation folder plus the set's prefix) through
// queue; the files are published when the queue says so. The folders must
// exist. rec is the record buffer used throughout. The view hears of each
// file (FileWritten).
void ExtractFileSet(WFile& archive, WRec& rec, int n, const std::string& base,
                    platform::PublishQueue& queue, UpdateView& view);
// As above, every file published and its folder synced on return.
void ExtractFileSet(WFile& archive, WRec& rec, int n, const std::string& base);

// The whole update of folders from the archive (a program path): the
// configuration record read and marked, the sets of the selector written
// (1 or 2, then 3, 4 below "Rus\", 5 below "ukr\"), the record rewritten for
// edition 2.9.2 and copied into both reference folders. A reference folder
// that is missing stops the update with the record still marked. The view
// hears of each step (FilesPlanned, FileWritten, RecordPublished).
void ApplyUpdate(const std::string& archive_file, const InstallFolders& folders,
                 UpdateView& view);
inline void ApplyUpdate(const std::string& archive_file, const InstallFolders& folders) {
  NullUpdateView none;
  ApplyUpdate(archive_file, folders, none);
}

}  // namespace tef

#endif  // TEF_UPDATE_APPLY_UPDATE_H_
