// UnpackPackage of driver/unpack_package.h.
#include "update/unpack_package.h"

#include <memory>

#include "codec/lzma_alone.h"
#include "update/scratch.h"
#include "messages/out.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "platform/cp1251.h"
#include "platform/path.h"

namespace tef {
namespace {

constexpr std::size_t kCopyBlock = std::size_t{1} << 20;

// Opens a new file of the scratch folder (program path) through its host
// path; never an existing name, never through a link.
std::unique_ptr<HostFile> CreateScratchFile(const std::string& name) {
  std::string host;
  if (!platform::ToHostPath(name, &host)) OutSystemError(name);
  return std::make_unique<HostFile>(host, HostFile::Mode::kCreateNew, name);
}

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

void ShowStage(UpdateView& view, const std::string& lst, const std::string& ldop) {
  view.SetLst(lst);
  view.SetLDop(ldop);
  view.Repaint();
}

}  // namespace

int UnpackPackage(const std::string& package_path, UpdateView& view, UnpackState* state) {
  ShowStage(view, "Ждите! Выполняется проверка контрольной суммы файла"_w, kPackageName);
  PackageCheck check;
  {
    HostFile package(package_path, HostFile::Mode::kRead, kPackageName);
    if (CheckPackage(package, &check)) {
      OutErr("", kMsgBadChecksum);
      return 1;
    }
  }

  view.SetLst("Ждите! Выполняется поиск места для распаковки файлов"_w);
  view.Repaint();
  const std::optional<DiskChoice> disk = ChooseDisk(view);
  if (!disk) return 1;
  // Both terms are below 2^32, so the sum cannot wrap in 64 bits.
  const std::uint64_t needed = check.copy_length + check.trailer.unpacked_size;
  if (disk->letter == 0 || needed > disk->free_bytes) {
    OutErr(std::to_string(needed), kMsgNoSpace);
    return 1;
  }

  state->scratch_letter = disk->letter;
  state->scratch_folder = ScratchFolder(disk->letter);
  state->scratch_created = true;
  state->pack_file = state->scratch_folder + "\\" + kPackFileName;
  state->archive_file = state->scratch_folder + "\\" + kArchiveName;

  ShowStage(view, "Ждите! Выполняется создание файла для распаковки"_w, state->pack_file);
  if (!PrepareScratch(state->scratch_folder, state->pack_file, state->archive_file,
                      &state->scratch_lock)) {
    return 1;
  }

  // The payload is decoded from the handle it was copied through, so only
  // bytes this run wrote are decoded.
  std::unique_ptr<HostFile> pack = CreateScratchFile(state->pack_file);
  {
    HostFile package(package_path, HostFile::Mode::kRead, kPackageName);
    package.Seek(check.trailer.payload_offset, 0);
    auto buffer = std::make_unique<char[]>(kCopyBlock);
    for (std::size_t got; (got = package.Read(buffer.get(), kCopyBlock)) != 0;) {
      pack->Write(buffer.get(), got);
    }
  }

  view.SetPbVisible(true);
  ShowStage(view, "Ждите! Выполняется распаковка файла "_w, state->pack_file);
  pack->Seek(0, 0);
  std::unique_ptr<HostFile> archive = CreateScratchFile(state->archive_file);
  BarProgress progress(view);
  DecodeAlone(*pack, *archive, &progress);
  archive->Close();
  pack->Close();

  view.HidePanUnpk();
  return 0;
}

}  // namespace tef
