// JudgePackage, UnpackPackage and CheckUnpacking of update/unpack_package.h.
#include "update/unpack_package.h"

#include <exception>
#include <memory>
#include <optional>

#include "codec/copying_source.h"
#include "codec/lzma_alone.h"
#include "codec/write_behind.h"
#include "package/archive_digest.h"
#include "messages/out.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "package/package_signature.h"
#include "package/signature_checks.h"
#include "package/trusted_keys.h"
#include "platform/cp1251.h"
#include "update/package_trust.h"
#include "update/scratch.h"

namespace tef {
namespace {

// Writes of about 1 MiB each a file's thread may hold: enough to ride out
// the pauses of the kernel's write-back without holding much memory.
constexpr std::size_t kWritesHeld = 16;

class BarProgress : public CodecProgress {
 public:
  explicit BarProgress(UpdateView& view) : view_(view) {}
  void SetMaximum(std::uint64_t maximum) override {
    view_.SetPbMaximum(maximum);
    view_.SetPbPosition(0);
  }
  void SetPosition(std::uint64_t position) override { view_.SetPbPosition(position); }

 private:
  UpdateView& view_;
};

// Decodes the payload (package, at its offset) into archive while the same
// bytes are copied into pack: the package is read once, and both files are
// written by threads of their own while the decoder works; the archive's
// thread takes its digest into *digest on the way. A failure is
// raised as the copy-then-decode order meets it: one of the copy first
// (reading the package, writing pack), then one of writing the archive
// (every write held was decoded before any decode failure that follows
// it), then the decoder's own.
void DecodeWhileCopying(HostFile& package, HostFile& pack, HostFile& archive, UpdateView& view,
                        ArchiveDigest* digest) {
  WriteBehind pack_writes(pack, kWritesHeld);
  DigestingSink digesting(archive);
  WriteBehind archive_writes(digesting, kWritesHeld);
  CopyingSource payload(package, pack_writes);
  BarProgress progress(view);
  std::exception_ptr decode_failure;
  try {
    DecodeAlone(payload, archive_writes, &progress);
  } catch (...) {
    // Held, not handled: raised below unless the copy or the archive's
    // writes failed first.
    decode_failure = std::current_exception();
  }
  payload.CopyRest();
  pack_writes.Finish();
  archive_writes.Finish();
  if (decode_failure != nullptr) std::rethrow_exception(decode_failure);
  *digest = digesting.Finish();
}

void ShowStage(UpdateView& view, const std::string& lst, const std::string& ldop) {
  view.SetLst(lst);
  view.SetLDop(ldop);
  view.Repaint();
}

int RefuseDamaged(UnpackFailure* failure) {
  OutErr("", kMsgBadChecksum);
  *failure = UnpackFailure::kDamaged;
  return 1;
}

int RefuseSignature(TrustVerdict verdict, const TrustedKeys& trust,
                    const PackageSignature& signature, UpdateView& view, UnpackFailure* failure) {
  view.SignatureChecked(SignatureRecordText(verdict, signature));
  OutErr(TrustRefusalText(verdict, trust, signature), 0);
  *failure = UnpackFailure::kRefusedSignature;
  return 1;
}

// JudgePackage but for the view's last word: *judged keeps what each step
// found as it goes.
int Judge(HostFile& package, UpdateView& view, PackageCheck* check, PackageJudgement* judged,
          UnpackFailure* failure) {
  ReadPackageLayout(package, check);
  judged->size = check->size;
  if (check->verdict == PackageVerdict::kDamaged) {
    judged->checksum = check->verdict;
    return RefuseDamaged(failure);
  }
  judged->unpack_bytes = UnpackRoom(*check);

  // The signature is judged first, then verified in the checksum's pass.
  const SignatureChecks& checks = InstalledSignatureChecks();
  const TrustedKeys trust = checks.load_trusted_keys();
  const PackageSignature& signature =
      judged->signature.emplace(ReadPackageSignature(package, *check));
  const ReportKey* key = nullptr;
  const TrustVerdict verdict = JudgeSignature(trust, signature, &key);
  if (verdict != TrustVerdict::kNotConfigured && verdict != TrustVerdict::kTrusted) {
    judged->trust = verdict;
    return RefuseSignature(verdict, trust, signature, view, failure);
  }
  std::unique_ptr<SignatureVerifier> verifying;
  PackageBytes also;
  if (key != nullptr) {
    verifying = checks.start_verifier(signature, key->key);
    also = [&](std::uint64_t offset, const char* bytes, std::size_t n) {
      verifying->Take(offset, bytes, n);
    };
  }
  const bool mismatch = SumPackage(package, check, also);
  judged->checksum = check->verdict;
  if (mismatch) return RefuseDamaged(failure);
  if (verifying && !verifying->Verifies()) {
    judged->trust = TrustVerdict::kNotVerified;
    return RefuseSignature(TrustVerdict::kNotVerified, trust, signature, view, failure);
  }
  judged->trust = verdict;
  view.SignatureChecked(SignatureRecordText(verdict, signature));
  view.PackageChecked(check->size);
  return 0;
}

// The unpacking's failure when the scratch folder cannot be used: why is
// one of LockScratch's refusals.
UnpackFailure ScratchFailure(platform::FolderLock::Result why) {
  return why == platform::FolderLock::Result::kBusy ? UnpackFailure::kBusy
                                                    : UnpackFailure::kScratchRefused;
}

// The steps before anything is written, over package: the package judged
// into *check, then the disk chosen for it.
std::optional<DiskChoice> JudgeAndChoose(HostFile& package, Leftovers leftovers, UpdateView& view,
                                         PackageCheck* check, UnpackFailure* failure) {
  if (JudgePackage(package, view, check, failure) != 0) return std::nullopt;
  return ChooseRoom(UnpackRoom(*check), leftovers, view, failure);
}

}  // namespace

int JudgePackage(HostFile& package, UpdateView& view, PackageCheck* check, UnpackFailure* failure) {
  PackageJudgement judged;
  const int result = Judge(package, view, check, &judged, failure);
  view.PackageJudged(judged);
  return result;
}

std::uint64_t UnpackRoom(const PackageCheck& check) {
  // The copy is shorter than the file (below 2^63 bytes) and the archive
  // below 2^32 bytes, so the sum cannot wrap in 64 bits.
  return check.copy_length + check.trailer.unpacked_size;
}

int UnpackPackage(const std::string& package_path, UpdateView& view, UnpackState* state) {
  ShowStage(view, "Ждите! Выполняется проверка контрольной суммы файла"_w, kPackageName);
  // One descriptor from the check to the unpacking: the bytes unpacked are
  // the bytes checked, whatever is done to the package's name meanwhile.
  HostFile package(package_path, HostFile::Mode::kRead, kPackageName);
  PackageCheck check;
  const std::optional<DiskChoice> disk =
      JudgeAndChoose(package, Leftovers::kRemove, view, &check, &state->failure);
  if (!disk) return 1;

  state->scratch_letter = disk->letter;
  state->scratch_folder = ScratchFolder(disk->letter);
  state->scratch_created = true;
  state->pack_file = state->scratch_folder + "\\" + kPackFileName;
  state->archive_file = state->scratch_folder + "\\" + kArchiveName;
  view.ScratchChosen(disk->letter, disk->free_bytes, state->scratch_folder);

  ShowStage(view, "Ждите! Выполняется создание файла для распаковки"_w, state->pack_file);
  const platform::FolderLock::Result prepared =
      PrepareScratch(state->scratch_folder, &state->scratch_lock);
  if (prepared != platform::FolderLock::Result::kLocked) {
    state->failure = ScratchFailure(prepared);
    return 1;
  }

  HostFile pack(CreateScratchFile(state->scratch_lock, state->scratch_folder, kPackFileName),
                state->pack_file);
  package.Seek(check.trailer.payload_offset, 0);

  view.SetPbVisible(true);
  ShowStage(view, "Ждите! Выполняется распаковка файла "_w, state->pack_file);
  state->archive = CreateScratchFile(state->scratch_lock, state->scratch_folder, kArchiveName);
  HostFile archive(platform::OsFile::Duplicate(state->archive.fd()), state->archive_file);
  DecodeWhileCopying(package, pack, archive, view, &state->archive_digest);
  archive.Close();
  pack.Close();
  view.Unpacked(check.copy_length, check.trailer.unpacked_size);

  view.HidePanUnpk();
  return 0;
}

int CheckUnpacking(const std::string& package_path, UpdateView& view, UnpackState* state) {
  HostFile package(package_path, HostFile::Mode::kRead, kPackageName);
  PackageCheck check;
  const std::optional<DiskChoice> disk =
      JudgeAndChoose(package, Leftovers::kKeep, view, &check, &state->failure);
  if (!disk) return 1;
  // The lock is only tried, and let go at once: it writes nothing, and a
  // folder whose name is taken by something not ours is found as
  // PrepareScratch would find it.
  const std::string folder = ScratchFolder(disk->letter);
  platform::FolderLock lock;
  const platform::FolderLock::Result found = LockScratch(folder, false, &lock);
  if (found != platform::FolderLock::Result::kLocked &&
      found != platform::FolderLock::Result::kAbsent) {
    ShowScratchRefusal(folder, found);
    state->failure = ScratchFailure(found);
    return 1;
  }
  state->scratch_letter = disk->letter;
  state->scratch_folder = folder;
  view.ScratchChosen(disk->letter, disk->free_bytes, folder);
  return 0;
}

}  // namespace tef
