// Unpacking of the update package after the licence is accepted: the
// package's self-check, the choice of a fixed disk, and the copy and decode
// of the payload into the update archive of the scratch folder.
//
// The steps run on the user-interface thread and show their stages in the
// view; only the writing of the scratch folder's two files is handed to
// threads of their own, which end before UnpackPackage returns or raises.
// Each step returns its outcome; the ones that fail show their own message
// first. Errors of the file layer and the codec are raised and not caught.
#ifndef TEF_UPDATE_UNPACK_PACKAGE_H_
#define TEF_UPDATE_UNPACK_PACKAGE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "update/scratch.h"
#include "update/update_view.h"
#include "platform/file.h"
#include "platform/folder_lock.h"

namespace tef {

// The package's delivered name, shown while it is checked.
inline constexpr char kPackageName[] = "tef5_291.exe";

// Message numbers of the unpacking failures.
inline constexpr int kMsgBadChecksum = 605;
inline constexpr int kMsgNoSpace = 610;

struct DiskChoice {
  char letter = 0;  // 0 when no fixed disk has free space
  std::uint64_t free_bytes = 0;
};

// Walks the fixed drives in letter order: shows "На диске " and the letter,
// measures the free space available to the caller, then removes the
// drive's leftover scratch folder (so its space is not counted). The drive
// with the most free space wins; ties go to the earlier letter. Empty, after
// showing the refusal and with nothing removed, when any fixed drive's
// scratch folder belongs to a running copy.
std::optional<DiskChoice> ChooseDisk(UpdateView& view);

// Why UnpackPackage returned 1.
enum class UnpackFailure {
  kNone,
  kDamaged,         // message 605
  kNoSpace,         // message 610
  kBusy,            // a running copy holds a scratch folder
  kScratchRefused,  // the scratch folder's name is taken by something not ours
  // This machine's trusted keys do not admit the package, or cannot be used
  // (update/package_trust.h): nothing is created or removed.
  kRefusedSignature,
};

// What the licence dialog keeps of a successful (or started) unpacking.
struct UnpackState {
  UnpackFailure failure = UnpackFailure::kNone;
  // Set once a drive is chosen; the scratch folder is removed at exit
  // (RemoveScratch of scratch_letter with scratch_lock) when
  // scratch_created is set.
  char scratch_letter = 0;
  std::string scratch_folder;  // program paths
  std::string pack_file;
  std::string archive_file;
  bool scratch_created = false;
  // The scratch folder's lock, held from its creation to its removal: while
  // it is held no other copy removes or uses the folder. The folder's files
  // are created relative to its descriptor.
  platform::FolderLock scratch_lock;
  // The update archive, open for reading and writing as its writer created
  // it: what the update reads, never the archive's name opened again.
  platform::OsFile archive;
};

// The whole unpacking of the package at package_path (a host path; the
// program passes its own image), which is opened once: the bytes checked
// are the bytes unpacked. Returns 0 on success, 1 after showing message 605
// (checksum mismatch, or a trailer that does not fit the file: nothing is
// created), the refusal of a package this machine's trusted keys do not
// admit (package/trusted_keys.h; judged before the checksum's pass and
// verified within it, before anything is created or removed), message 610 (not enough space on any fixed disk;
// the value is the bytes needed) or the refusal of a scratch folder that is
// not ours or belongs to a running copy (then nothing is removed or
// created); state->failure then says which. The view hears each step done
// (SignatureChecked, also before a refusal; PackageChecked, ScratchChosen,
// Unpacked).
int UnpackPackage(const std::string& package_path, UpdateView& view, UnpackState* state);

}  // namespace tef

#endif  // TEF_UPDATE_UNPACK_PACKAGE_H_
