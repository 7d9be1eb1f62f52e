// StagedFile and SyncFolder of platform/publish.h.
#include "platform/publish.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_system.h"
#include "platform/identity.h"
#include "platform/path.h"

namespace tef::platform {
namespace {

bool Fail(int code) {
  errno = code;
  return false;
}

// The length of the first UTF-8 character of a name (1 for a stray byte).
std::size_t FirstCharLength(std::string_view name) {
  std::size_t length = 1;
  while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

// Splits a host path into its folder and its last name; a bare name lies
// in the current folder.
bool SplitHostPath(const std::string& host_path, std::string* folder, std::string* name) {
  const std::size_t slash = host_path.rfind('/');
  if (host_path.empty() || (slash != std::string::npos && slash + 1 == host_path.size())) {
    return Fail(EINVAL);
  }
  *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : host_path.substr(0, slash);
  *name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
  if (*name == "." || *name == "..") return Fail(EINVAL);
  return true;
}

bool StagingFits(const std::string& name) { return StagingName(name).size() <= NAME_MAX; }

}  // namespace

std::string StagingName(std::string_view host_name) {
  if (host_name.empty()) return kStagingMark;
  return kStagingMark + std::string(host_name.substr(FirstCharLength(host_name)));
}

bool CheckPublishable(std::string_view target) {
  std::string host;
  std::string folder;
  std::string name;
  if (!ToHostPath(target, &host) || !SplitHostPath(host, &folder, &name)) return false;
  return StagingFits(name) || Fail(ENAMETOOLONG);
}

bool CheckReplaceable(int folder, const std::string& host_name, struct stat* status) {
  if (::fstatat(folder, host_name.c_str(), status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return false;
    status->st_nlink = 0;
    return true;
  }
  if (S_ISDIR(status->st_mode)) return Fail(EISDIR);
  if (S_ISREG(status->st_mode) &&
      ((status->st_mode & S_IWUSR) == 0 || !ActingOwnerMayWrite(*status))) {
    return Fail(EACCES);
  }
  return true;
}

StagedFile::StagedFile(StagedFile&& other) noexcept { *this = std::move(other); }

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    folder_ = std::move(other.folder_);
    fd_ = std::move(other.fd_);
    host_folder_ = std::move(other.host_folder_);
    name_ = std::move(other.name_);
    staging_ = std::move(other.staging_);
    carry_owner_ = other.carry_owner_;
    completed_ = other.completed_;
    durable_ = std::exchange(other.durable_, false);
    set_mode_ = other.set_mode_;
    mode_ = other.mode_;
    uid_ = other.uid_;
    gid_ = other.gid_;
  }
  return *this;
}

StagedFile::~StagedFile() { Abandon(); }

StagedFile StagedFile::Begin(std::string_view target) {
  std::string host;
  StagedFile file;
  if (ToHostPath(target, &host)) file.Stage(host);
  return file;
}

StagedFile StagedFile::BeginHost(const std::string& host_target) {
  StagedFile file;
  file.Stage(host_target);
  return file;
}

StagedFile StagedFile::BeginAt(int folder, const std::string& host_name) {
  StagedFile file;
  file.folder_ = Descriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (file.folder_.valid()) file.StageIn(host_name);
  return file;
}

bool StagedFile::Stage(const std::string& host_target) {
  std::string host_folder;
  std::string name;
  if (!SplitHostPath(host_target, &host_folder, &name)) return false;
  host_folder_ = host_folder;
  folder_ = Descriptor(CurrentFileSystem().OpenFolder(host_folder));
  return folder_.valid() && StageIn(name);
}

bool StagedFile::StageIn(const std::string& name) {
  name_ = name;
  if (!StagingFits(name_)) {
    Release();
    return Fail(ENAMETOOLONG);
  }
  staging_ = StagingName(name_);
  FileSystem& file_system = CurrentFileSystem();

  struct stat st;
  if (!CheckReplaceable(folder_.get(), name_, &st)) {
    Release();
    return false;
  }
  // A new file is readable by everyone and writable by its owner, whatever
  // the umask of whoever runs the program.
  set_mode_ = true;
  mode_ = kNewFilePermissions;
  if (st.st_nlink != 0) {
    // A file with other links may belong elsewhere: its owner and
    // permissions are not ours to copy. Only root acting as itself can give
    // a file to another owner; acting as the folder's owner, the file is
    // that owner's already.
    const bool sole = S_ISREG(st.st_mode) && st.st_nlink == 1;
    carry_owner_ = sole && ::geteuid() == 0 && !ActingAsOwner();
    if (sole) mode_ = st.st_mode & 0777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
  }

  // An entry at the staging name is a leftover of a killed run, or
  // something planted: either way it is removed, never opened.
  for (int attempt = 0; attempt < 3 && !fd_.valid(); ++attempt) {
    fd_ = Descriptor(file_system.CreateNew(folder_.get(), staging_, 0666));
    if (!fd_.valid() && (errno != EEXIST || !file_system.Remove(folder_.get(), staging_))) break;
  }
  if (!fd_.valid()) Release();
  return fd_.valid();
}

bool StagedFile::Write(const void* bytes, std::size_t count) {
  if (!fd_.valid()) return Fail(EBADF);
  return count == 0 || CurrentFileSystem().Write(fd_.get(), bytes, count);
}

void StagedFile::SetPermissions(mode_t permissions) {
  set_mode_ = true;
  mode_ = permissions;
}

bool StagedFile::Complete() {
  if (!fd_.valid()) return Fail(EBADF);
  if (completed_) return true;
  const int fd = fd_.get();
  if ((carry_owner_ && ::fchown(fd, uid_, gid_) != 0) || (set_mode_ && ::fchmod(fd, mode_) != 0)) {
    return false;
  }
  completed_ = true;
  CurrentFileSystem().StartWriteBack(fd);
  return true;
}

// Removes the staging file and spends the object, keeping the reason.
bool StagedFile::Drop() {
  const int reason = errno;
  CurrentFileSystem().Remove(folder_.get(), staging_);
  Release();
  errno = reason;
  return false;
}

bool StagedFile::MakeDurable() {
  if (durable_) return true;
  if (!fd_.valid()) return Fail(EBADF);
  FileSystem& file_system = CurrentFileSystem();
  bool done = Complete() && file_system.Sync(fd_.get());
  const bool closed = file_system.Close(fd_.release());
  if (!done || !closed) return Drop();
  durable_ = true;
  return true;
}

bool StagedFile::Publish(bool replace) {
  if (!MakeDurable()) return false;
  if (!CurrentFileSystem().Rename(folder_.get(), staging_, name_, replace)) return Drop();
  Release();
  return true;
}

void StagedFile::Abandon() {
  if (fd_.valid() || durable_) {
    const int reason = errno;
    FileSystem& file_system = CurrentFileSystem();
    if (fd_.valid()) file_system.Close(fd_.release());
    file_system.Remove(folder_.get(), staging_);
    errno = reason;
  }
  Release();
}

void StagedFile::Release() {
  folder_ = Descriptor();
  completed_ = false;
  durable_ = false;
}

bool SyncHostFolder(const std::string& host_folder) {
  FileSystem& file_system = CurrentFileSystem();
  const Descriptor folder(file_system.OpenFolder(host_folder));
  return folder.valid() && file_system.Sync(folder.get());
}

bool SyncFolder(std::string_view program_folder) {
  std::string host;
  return ToHostPath(program_folder, &host) && SyncHostFolder(host);
}

}  // namespace tef::platform
