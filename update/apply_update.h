// Applying the update: the product files of the update archive written into
// an installation folder, and the configuration record rewritten for
// edition 2.9.2.
//
// The archive's entries are read by ArchiveEntryReader
// (package/update_archive.h), which also refuses the names no entry may
// carry; file set n goes below FileSetPrefix(n).
//
// Safety and durability, which the convention alone does not give:
//  - everything in the installation is reached through the folder the
//    check opened and holds (InstallFolders::tree), folder by folder, a
//    link below it followed only under the owners' rules
//    (platform/owner_chase.h); when root updates a folder that belongs
//    to another user, it acts there as that user (platform/identity.h), so
//    every file it creates is the owner's and no link the owner planted
//    leads anywhere the owner could not go;
//  - before the record is marked, every folder and name record of the sets
//    to be written is checked: a name RefusedArchiveName refuses stops the
//    update with nothing changed; so does a target path, or the
//    staging name of one, beyond the host's limits, a folder to write into
//    that is missing or is no folder of the installation's own (a file, a
//    mount point, a folder of another user's, a folder the owners' rules
//    refuse to reach, one whoever the update acts as may not write), and a
//    file to replace that is read-only or that the installation's owner may
//    not write; so does a configuration file in the archive too short to
//    hold a record;
//  - an entry naming the configuration file (Cfg\cfg.tef, in any case) is
//    not written as a product file: it is what the finished record is made
//    of, its record with the changes of a finished update and its bytes
//    beyond the record as delivered. Entries naming the alias file or a
//    reference copy are product files like any other (the finished copies
//    replace the reference copies at the end);
//  - every file is published (platform/publish.h): written under a staging
//    name in its own folder, synced, renamed over the target. A link at a
//    target's name is replaced, never written through. A new file gets
//    permissions 0644, whatever the umask;
//  - the record goes through three states on the disk, each published and
//    its folder synced before the next step: as found; marked (bit 3 of flag
//    word 0, before any product file is written); updated, published last,
//    after every product file and both reference copies are durable. The
//    bytes of the configuration file beyond the record are copied from the
//    descriptor the record was read from. A run stopped anywhere, by an
//    error, a kill or a power cut, leaves every product file old or new and
//    whole and the record as found or marked, and running the update again
//    completes the job. A stop signal (messages/stop.h) raises StopError
//    before a file, before a piece of one, or before a record file is
//    staged: what is staged is abandoned, and the stop is one more such
//    error.
// Errors of the record file and the plain files are raised and not caught.
#ifndef TEF_UPDATE_APPLY_UPDATE_H_
#define TEF_UPDATE_APPLY_UPDATE_H_

#include <string>

#include "update/check_folder.h"
#include "update/update_view.h"
#include "package/update_archive.h"
#include "platform/held_tree.h"
#include "platform/publish_queue.h"
#include "recfile/wfile.h"
#include "recfile/wrec.h"

namespace tef {

// Writes every file of logical file n of archive into tree, below the
// folder base (relative to the tree: "" or the set's prefix without its
// closing "\"), through queue; the files are published when the queue says
// so. The folders must exist. rec is the record buffer used throughout.
// The view hears of each file (FileWritten). With record_apart, entries
// naming the configuration file are passed over.
void ExtractFileSet(WFile& archive, WRec& rec, int n, platform::HeldTree& tree,
                    const std::string& base, platform::PublishQueue& queue, UpdateView& view,
                    bool record_apart);
// As above, every file published and its folder synced on return.
void ExtractFileSet(WFile& archive, WRec& rec, int n, platform::HeldTree& tree,
                    const std::string& base);

// Checks what the record's three publications need, before anything is
// written: the folders of the configuration file and both reference copies
// held, the installation owner's and
// writable by whoever the update acts as (the caller acts as the owner:
// ActAsTreeOwner), and each file there one that may be replaced. Raises
// InstallationRefused (update/installation_refusal.h) or a file error
// naming what is at fault.
void CheckRecordTargets(platform::HeldTree& tree);

// The whole update of folders from archive: the configuration record read
// and marked, the sets of the selector written (1 or 2, then 3, 4 below
// "Rus\", 5 below "ukr\"), the record (the archive's configuration file
// when it carries one) rewritten for edition 2.9.2 and copied into both
// reference folders. The view hears of each step
// (FilesPlanned, FileWritten, RecordPublished).
void ApplyUpdate(WFile& archive, const InstallFolders& folders, UpdateView& view);
// As above, from the archive file named by a program path.
void ApplyUpdate(const std::string& archive_file, const InstallFolders& folders);

}  // namespace tef

#endif  // TEF_UPDATE_APPLY_UPDATE_H_
