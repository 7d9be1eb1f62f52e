/*
 * A FileSystem for tests that passes every call to the base implementation except the chosen one,
 * which reports EIO. Building it installs it, and destroying it puts back the file system it
 * displaced, so nested instances must end in reverse order.
 */
#include "tests/support/failing_file_system.h"

#include <cerrno>

#include "platform/publish.h"

namespace tef::testing {

FailingFileSystem::FailingFileSystem(Call failing)
    : failing_(failing), previous_(platform::SetFileSystem(this)) {}

FailingFileSystem::~FailingFileSystem() { platform::SetFileSystem(previous_); }

bool FailingFileSystem::Sync(int fd) {
  if (failing_ != Call::kSync) return FileSystem::Sync(fd);
  errno = EIO;
  return false;
}

bool FailingFileSystem::Close(int fd) {
  // The real close runs first, so the descriptor is released even when failure is then reported.
  const bool closed = FileSystem::Close(fd);
  if (failing_ != Call::kClose) return closed;
  errno = EIO;
  return false;
}

bool HoldsStagingFile(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(platform::kStagingMark)) return true;
  }
  return false;
}

}  // namespace tef::testing
