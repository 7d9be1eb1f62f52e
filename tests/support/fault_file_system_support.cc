/*
 * Wraps the real file system to simulate a power cut. It maps descriptors to host paths, keeps a
 * record for each file it created (its folder, its size at the last sync, whether its entry is
 * durable) and a list of renames not yet durable. Sync, Close and Rename are points and writes to
 * created files are counted apart; reaching the chosen number calls CutPower, which rolls the
 * files back and exits.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/publish.h"
#include "tests/support/fault_file_system.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

// An unset suffix never fails; a set but empty suffix matches every path.
bool Fails(const std::string& path, const std::optional<std::string>& suffix) {
  return suffix && path.ends_with(*suffix);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const std::string& path, const std::string& bytes, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  ::chmod(path.c_str(), mode);
}

}  // namespace

FaultFileSystem::FaultFileSystem() {
  void* shared =
      ::mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) std::abort();
  // The mapping is shared and anonymous, so a child forked later updates this same Counts.
  // Placement new builds the Counts inside it.
  counts_ = new (shared) Counts();
}

FaultFileSystem::~FaultFileSystem() { ::munmap(counts_, sizeof(Counts)); }

std::string FaultFileSystem::PathOf(int fd) const {
  if (auto it = files_.find(fd); it != files_.end()) return it->second;
  if (auto it = folders_.find(fd); it != folders_.end()) return it->second;
  // A folder the program opened without this file system (held open, or
  // duplicated for a staged file): the path the system knows it by.
  std::error_code error;
  // The /proc/self/fd link names the path of a descriptor this wrapper never opened; an unreadable
  // link gives an empty string.
  const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  return error ? std::string() : path.string();
}

void FaultFileSystem::Point() {
  if (++counts_->points == cut_point_) CutPower();
}

int FaultFileSystem::OpenFolder(const std::string& host_folder) {
  const int fd = FileSystem::OpenFolder(host_folder);
  if (fd >= 0) {
    files_.erase(fd);
    std::string path = host_folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    folders_[fd] = path;
  }
  return fd;
}

int FaultFileSystem::CreateNew(int folder, const std::string& name, mode_t permissions) {
  const int fd = FileSystem::CreateNew(folder, name, permissions);
  if (fd >= 0) {
    folders_.erase(fd);
    const std::string folder_path = PathOf(folder);
    files_[fd] = folder_path + "/" + name;
    // A new file starts with synced size 0 and a non-durable entry, so a cut before any sync
    // unlinks it.
    created_[files_[fd]] = Created{folder_path};
  }
  return fd;
}

bool FaultFileSystem::Write(int fd, const void* bytes, std::size_t count) {
  // Only the files this file system created count: those a cut rolls back.
  if (files_.count(fd) != 0 && ++counts_->writes == cut_write_) CutPower();
  return FileSystem::Write(fd, bytes, count);
}

bool FaultFileSystem::Sync(int fd) {
  Point();
  const std::string path = PathOf(fd);
  if (Fails(path, fail_sync_)) {
    errno = EIO;
    return false;
  }
  if (!FileSystem::Sync(fd)) return false;
  struct stat synced;
  // Syncing a folder makes durable the entries of files created in it and the renames within it.
  // Syncing a created file records its current size as what survives a cut.
  if (::fstat(fd, &synced) == 0 && S_ISDIR(synced.st_mode)) {
    for (auto& [file, created] : created_) {
      if (created.folder == path) created.entry_durable = true;
    }
    std::erase_if(renamed_, [&](const Renamed& renamed) { return renamed.folder == path; });
  } else if (auto it = created_.find(path); it != created_.end()) {
    struct stat st;
    if (::fstat(fd, &st) == 0) it->second.synced_size = static_cast<std::uint64_t>(st.st_size);
  }
  return true;
}

bool FaultFileSystem::Close(int fd) {
  Point();
  const std::string path = PathOf(fd);
  files_.erase(fd);
  const bool closed = FileSystem::Close(fd);
  // The path was read before closing, so the suffix check still works after the descriptor is
  // gone.
  if (closed && Fails(path, fail_close_)) {
    errno = EIO;
    return false;
  }
  return closed;
}

bool FaultFileSystem::Rename(int folder, const std::string& from, const std::string& to,
                             bool replace) {
  Point();
  Renamed renamed;
  renamed.folder = PathOf(folder);
  renamed.from = renamed.folder + "/" + from;
  renamed.to = renamed.folder + "/" + to;
  struct stat st;
  // Only a regular file that the rename replaces is saved, with its permission bits, so CutPower
  // can write it back.
  if (::lstat(renamed.to.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    renamed.old_content = ReadAll(renamed.to);
    renamed.old_mode = st.st_mode & 07777;
  }
  if (!FileSystem::Rename(folder, from, to, replace)) return false;
  if (auto it = created_.find(renamed.from); it != created_.end()) {
    created_[renamed.to] = it->second;
    created_.erase(renamed.from);
  }
  renamed_.push_back(std::move(renamed));
  return true;
}

bool FaultFileSystem::Remove(int folder, const std::string& name) {
  const bool removed = FileSystem::Remove(folder, name);
  if (removed) created_.erase(PathOf(folder) + "/" + name);
  return removed;
}

void FaultFileSystem::CutPower() {
  std::error_code ec;
  // Bytes written since the last sync never reached the disk.
  for (const auto& [path, created] : created_) {
    // Bytes written after the last sync are dropped; files already gone are skipped.
    if (fs::exists(fs::symlink_status(path, ec))) ::truncate(path.c_str(), created.synced_size);
  }
  // Renames of folders not synced since are lost, newest first.
  for (auto it = renamed_.rbegin(); it != renamed_.rend(); ++it) {
    ::rename(it->to.c_str(), it->from.c_str());
    if (it->old_content) WriteAll(it->to, *it->old_content, it->old_mode);
    // The record moves back with the file, so the unlink below finds the file at its restored
    // name.
    if (auto node = created_.extract(it->to)) {
      node.key() = it->from;
      created_.insert(std::move(node));
    }
  }
  // So are creations.
  for (const auto& [path, created] : created_) {
    if (!created.entry_durable) ::unlink(path.c_str());
  }
  ::_exit(0);
}

bool HoldsStagingFile(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(platform::kStagingMark)) return true;
  }
  return false;
}

}  // namespace tef::testing
