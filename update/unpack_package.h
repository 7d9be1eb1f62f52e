// Unpacking of the update package after the licence is accepted: the
// package's self-check, the choice of a fixed disk, and the copy and decode
// of the payload into the update archive of the scratch folder; and the
// same steps short of the first write, for a run that only checks.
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

#include "package/archive_digest.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "package/package_signature.h"
#include "package/trusted_keys.h"
#include "platform/file.h"
#include "platform/folder_lock.h"
#include "update/scratch.h"
#include "update/update_view.h"

namespace tef {

// The package's delivered name, shown while it is checked.
inline constexpr char kPackageName[] = "tef5_291.exe";

// Message numbers of the unpacking failures.
inline constexpr int kMsgBadChecksum = 605;
inline constexpr int kMsgNoSpace = 610;

// Why UnpackPackage (or CheckUnpacking) returned 1.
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

// The package as JudgePackage judged it, refused or not. What the
// judgement did not reach is empty.
struct PackageJudgement {
  std::uint64_t size = 0;
  // The free space unpacking takes (UnpackRoom); 0 when the trailer does
  // not fit the file.
  std::uint64_t unpack_bytes = 0;
  // kDamaged when the trailer does not fit the file; empty when the
  // trusted keys refused the package before its bytes were summed.
  std::optional<PackageVerdict> checksum;
  // Empty when the trailer does not fit the file.
  std::optional<PackageSignature> signature;
  // Final verdicts only: kTrusted once the signature has verified; empty
  // when the sum stopped the package before that.
  std::optional<TrustVerdict> trust;
};

// The first half of unpacking, which writes nothing: the package's
// self-check and signature over package (opened once by the caller, so
// that the bytes checked are the bytes unpacked), fills *check. The
// signature is judged against this machine's trusted keys
// (package/trusted_keys.h) before the checksum's pass and verified within
// it. Returns 0 when the package may be unpacked; 1 after showing message
// 605 (checksum mismatch, or a trailer that does not fit the file) or the
// refusal of the trusted keys, *failure then kDamaged or kRefusedSignature.
// The view hears SignatureChecked (also before a refusal), PackageChecked,
// and PackageJudged last.
int JudgePackage(HostFile& package, UpdateView& view, PackageCheck* check, UnpackFailure* failure);

// The free space unpacking the package checked as check takes: the
// payload's copy and the decoded archive.
std::uint64_t UnpackRoom(const PackageCheck& check);

struct DiskChoice {
  char letter = 0;
  std::uint64_t free_bytes = 0;
};

// What the disk choice does with the leftover scratch folders of runs that
// ended: removes them (unpacking), or leaves them as they are (a check that
// writes nothing).
enum class Leftovers { kRemove, kKeep };

// The disk to unpack on, for needed bytes. Walks the fixed drives in letter
// order: shows "На диске " and the letter, measures the free space
// available to the caller, then, with Leftovers::kRemove, removes the
// drive's leftover scratch folder. Either way the leftover's space is not
// counted, since it is measured first. The drive with the most free space
// wins; ties go to the earlier letter. Empty, with *failure set, after
// showing message 610 when that drive has less than needed (or no fixed
// drive has any), or the refusal when any fixed drive's scratch folder
// belongs to a running copy (kBusy: nothing is then removed).
std::optional<DiskChoice> ChooseRoom(std::uint64_t needed, Leftovers leftovers, UpdateView& view,
                                     UnpackFailure* failure);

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
  // Its length and digest as decoded (package/archive_digest.h), which it
  // must still have when the update reads it back.
  ArchiveDigest archive_digest;
};

// The whole unpacking of the package at package_path (a host path; the
// program passes its own image), which is opened once: the bytes checked
// are the bytes unpacked. Returns 0 on success, 1 after showing message 605
// (checksum mismatch, or a trailer that does not fit the file: nothing is
// created), the refusal of a package this machine's trusted keys do not
// admit (package/trusted_keys.h; judged before the checksum's pass and
// verified within it, before anything is created or removed: JudgePackage),
// message 610 (not enough space on any fixed disk; the value is the bytes
// needed) or the refusal of a scratch folder that is
// not ours or belongs to a running copy (then nothing is removed or
// created); state->failure then says which. The view hears each step done
// (SignatureChecked, also before a refusal; PackageChecked, PackageJudged,
// ScratchChosen, Unpacked).
int UnpackPackage(const std::string& package_path, UpdateView& view, UnpackState* state);

// What UnpackPackage checks before it writes, writing, creating and
// removing nothing: the package (JudgePackage), the disk choice with the
// room needed (ChooseRoom, leftovers kept), and that the chosen drive's
// scratch folder, when present, is ours and no running copy's. Returns 0
// when unpacking would start, with state->scratch_letter and
// scratch_folder naming the drive and folder it would use (no folder is
// created, scratch_created stays unset); 1 after showing the failure, as
// UnpackPackage shows it. The view hears the steps as in UnpackPackage, up
// to ScratchChosen.
int CheckUnpacking(const std::string& package_path, UpdateView& view, UnpackState* state);

}  // namespace tef

#endif  // TEF_UPDATE_UNPACK_PACKAGE_H_
