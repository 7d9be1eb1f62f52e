/*
 * Sets up a private temporary folder per process, maps it as drive C: and installs a presenter
 * that answers every message "no", then offers helpers that write inputs there and switch into it.
 * Folder() holds the shared path, empty until InitFuzzEnv creates it once. HostPath, ClearFolder
 * and InPrivateFolder call InitFuzzEnv first, so any of them may come first.
 */
#include "fuzz/fuzz_env.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "messages/presenter.h"
#include "platform/drives.h"
#include "platform/path.h"

namespace tef::fuzz {
namespace {

namespace fs = std::filesystem;

class SilentNo : public MessagePresenter {
 public:
  MessageAnswer Show(const Message&) override { return {}; }
  int ShowBuilt(const BuiltMessage&) override { return kBuiltNo; }
};

std::string& Folder() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ec;
  fs::remove_all(Folder(), ec);
}

std::string TempRoot() {
  // A set, non-empty TMPDIR wins; /dev/shm is used only if writable.
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return "/tmp";
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz setting: %s\n", what.c_str());
  std::abort();
}

}  // namespace

void InitFuzzEnv() {
  if (!Folder().empty()) return;
  std::string pattern = TempRoot() + "/tef_fuzz_XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so pattern becomes the folder's name.
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot create a folder under " + TempRoot());
  Folder() = pattern;
  // Registered only after Folder() holds the path that RemoveFolder deletes.
  std::atexit(RemoveFolder);

  setenv("TEF_DRIVES", ("C=fixed:" + Folder()).c_str(), 1);
  // Reloaded after setenv so the drive table picks up the new C: mapping.
  platform::ReloadDrives();
  // Static, so the registered pointer outlives this call.
  static SilentNo presenter;
  SetMessagePresenter(&presenter);
}

std::string HostPath(std::string_view name) {
  InitFuzzEnv();
  return Folder() + "/" + std::string(name);
}

std::string ProgramPath(std::string_view name) { return "C:\\" + std::string(name); }

std::string PutFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const std::string host = HostPath(name);
  std::FILE* file = std::fopen(host.c_str(), "wb");
  if (file == nullptr) Fail("cannot write " + host);
  if (size != 0 && std::fwrite(data, 1, size, file) != size) Fail("cannot write " + host);
  if (std::fclose(file) != 0) Fail("cannot write " + host);
  return ProgramPath(name);
}

platform::OsFile MemoryFile(const std::uint8_t* data, std::size_t size) {
  platform::OsFile file = platform::OsFile::CreateInMemory("fuzz-input");
  // The rewind is needed because writing leaves the position at the end.
  if (!file.valid() || (size != 0 && !file.Write(data, size)) || file.Seek(0, SEEK_SET) != 0) {
    Fail("cannot fill a memory file");
  }
  return file;
}

// The previous folder is taken before entering; the destructor restores it and aborts if it
// cannot.
InPrivateFolder::InPrivateFolder() : previous_(platform::CurrentHostFolder()) {
  InitFuzzEnv();
  if (!platform::SetCurrentHostFolder(Folder())) Fail("cannot enter " + Folder());
}

InPrivateFolder::~InPrivateFolder() {
  if (!platform::SetCurrentHostFolder(previous_)) Fail("cannot return to " + previous_);
}

void ClearFolder() {
  InitFuzzEnv();
  std::error_code ec;
  // Errors are ignored; the folder itself stays.
  for (const fs::directory_entry& entry : fs::directory_iterator(Folder(), ec)) {
    fs::remove_all(entry.path(), ec);
  }
}

}  // namespace tef::fuzz
