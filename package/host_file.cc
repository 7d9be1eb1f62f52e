/*
 * Opens a file named by a host path in one of three modes, and turns every failing platform call
 * into the library's error through OutSystemError with the shown name. In kReplace the writes go
 * to a staged file, and file_ is a duplicate descriptor for it. Close closes file_ first and only
 * then publishes the staged file and syncs its folder, so the replacement takes its place only
 * after the descriptor has closed without error.
 */
#include "package/host_file.h"

#include <cerrno>
#include <utility>

#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "recfile/sfile.h"

namespace tef {

HostFile::HostFile(const std::string& host_path, Mode mode, const std::string& shown_name)
    : shown_name_(shown_name) {
  // With no shown name given, errors name the host path converted to Windows-1251.
  if (shown_name_.empty()) Utf8ToCp1251(host_path, &shown_name_);
  switch (mode) {
    case Mode::kRead:
      file_ = platform::OsFile::OpenHost(host_path, platform::Access::kRead,
                                         platform::Creation::kOpenExisting);
      break;
    case Mode::kCreateNew:
      file_ = platform::OsFile::OpenHost(host_path, platform::Access::kReadWrite,
                                         platform::Creation::kCreateNew, 0600);
      break;
    case Mode::kReplace:
      staged_ = platform::StagedFile::BeginHost(host_path);
      // A failed staging is raised here, before any descriptor is duplicated from it.
      if (!staged_.valid()) RaiseSystemError();
      file_ = platform::OsFile::Duplicate(staged_.fd());
      break;
  }
  // A package or file that is not there is told by name, as a missing
  // file is throughout the file layer.
  if (!file_.valid() && mode == Mode::kRead && platform::LastError() == ENOENT) {
    throw ZError(shown_name_, kSFileMissing);
  }
  // Any other failed open, in any mode, is raised with the system's reason.
  if (!file_.valid()) RaiseSystemError();
}

HostFile::HostFile(platform::OsFile file, const std::string& shown_name)
    : file_(std::move(file)), shown_name_(shown_name) {
  if (!file_.valid()) RaiseSystemError();
}

std::size_t HostFile::Read(char* buf, std::size_t n) {
  const std::int64_t got = file_.ReadFully(buf, n);
  // A negative count is a failure; any other count is returned as it was read.
  if (got < 0) RaiseSystemError();
  return static_cast<std::size_t>(got);
}

void HostFile::Write(const char* buf, std::size_t n) {
  if (!file_.Write(buf, n)) RaiseSystemError();
}

std::int64_t HostFile::Seek(std::int64_t distance, int whence) {
  const std::int64_t pos = file_.Seek(distance, whence);
  if (pos < 0) RaiseSystemError();
  return pos;
}

std::int64_t HostFile::Size() {
  const std::int64_t size = file_.Size();
  if (size < 0) RaiseSystemError();
  return size;
}

void HostFile::Close() {
  if (!file_.Close()) RaiseSystemError();
  if (staged_.valid()) {
    const std::string folder = staged_.host_folder();
    // The folder is synced only after a successful publish, since the || stops at the first
    // failure.
    if (!staged_.Publish() || !platform::SyncHostFolder(folder)) RaiseSystemError();
  }
}

void HostFile::RaiseSystemError() const { OutSystemError(shown_name_); }

}  // namespace tef
