// File services by name: existence, attributes, delete, copy, move, times and
// folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/cp1251.h"
#include "platform/descriptor.h"
#include "platform/file.h"
#include "platform/host_attributes.h"
#include "platform/path.h"
#include "platform/publish.h"

namespace tef::platform {
namespace {

// Buffer size for CopyBytes; one buffer of this size is allocated for each copy and reused for
// every read.
constexpr std::size_t kCopyBlock = 256 * 1024;

// Sets errno to code and returns false, so that a check can record its reason and fail in one
// expression, as in S_ISDIR(...) || Fail(EEXIST).
bool Fail(int code) {
  errno = code;
  return false;
}

// A lone "/" is kept, so the root stays a path: "/a/b//" gives "/a/b", and "/" stays "/".
std::string_view WithoutTrailingSlash(std::string_view host) {
  while (host.size() > 1 && host.back() == '/') host.remove_suffix(1);
  return host;
}

// Trailing slashes are ignored: "/a/b/" gives "b". With no slash, rfind gives npos, npos + 1 wraps
// to 0, and the whole text is returned.
std::string_view LastName(std::string_view host) {
  host = WithoutTrailingSlash(host);
  return host.substr(host.rfind('/') + 1);
}

// A slash at index 0 means the parent is the root, so "/a" gives "/" rather than an empty text;
// "/a/b/" gives "/a".
std::string_view ParentOf(std::string_view host) {
  host = WithoutTrailingSlash(host);
  const std::size_t slash = host.rfind('/');
  return slash == 0 ? host.substr(0, 1) : host.substr(0, slash);
}

// The last name of a program path, as written.
std::string_view LastProgramName(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  // A drive colon counts as a separator like either slash, after trailing separators are dropped:
  // "C:\dir\File.txt\" gives "File.txt", and "C:name" gives "name".
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Device and inode identify the file, so two names that reach one file compare equal.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads until read returns 0, retrying on EINTR; any other read error or a failed write returns
// false with the failing call's errno. Each chunk of any size is written as it came.
bool CopyBytes(int in, StagedFile& out) {
  std::vector<char> buffer(kCopyBlock);
  for (;;) {
    const ssize_t got = read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    if (!out.Write(buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

// Copies a regular file with its permissions and write time, publishing
// the copy (platform/publish.h) and syncing the target's folder. A failed
// copy leaves the target as it was; only a folder that cannot be synced
// fails the call with the copy already in place.
bool CopyHostFile(const std::string& from, const std::string& to, bool fail_if_exists) {
  // O_NONBLOCK keeps the open of a fifo from waiting for a writer. The type checks use fstat of
  // this descriptor, so they test the very file that is read.
  Descriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat from_st;
  if (!in.valid() || fstat(in.get(), &from_st) != 0) return false;
  if (S_ISDIR(from_st.st_mode)) return Fail(EISDIR);
  if (!S_ISREG(from_st.st_mode)) return Fail(EACCES);
  struct stat to_st;
  // lstat, so that even a dangling link at the target counts as present when fail_if_exists is
  // set.
  if (lstat(to.c_str(), &to_st) == 0) {
    if (fail_if_exists) return Fail(EEXIST);
    // A name that leads to the source is the source: refused rather than
    // replaced, whether it is a link or the file itself.
    if (stat(to.c_str(), &to_st) == 0 && SameFile(from_st, to_st)) return Fail(EINVAL);
  }
  StagedFile out = StagedFile::BeginHost(std::string(WithoutTrailingSlash(to)));
  if (!out.valid()) return false;
  // UTIME_NOW sets the access time to now; the write time is copied from the source with its
  // nanoseconds.
  const timespec times[2] = {{0, UTIME_NOW}, from_st.st_mtim};
  // Only the permission bits are taken, so a source without owner write gives a read-only copy.
  out.SetPermissions(from_st.st_mode & 07777);
  // Each step runs only when the previous one succeeded, so any failure before Publish leaves the
  // target untouched. Publish replaces an existing target only when fail_if_exists is false.
  return CopyBytes(in.get(), out) && futimens(out.fd(), times) == 0 &&
         out.Publish(!fail_if_exists) && SyncHostFolder(std::string(ParentOf(to)));
}

}  // namespace

bool FileExists(std::string_view program_path) {
  std::string host;
  struct stat st;
  return ToHostPath(program_path, &host) && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirExists(std::string_view program_path) {
  std::string host;
  struct stat st;
  return ToHostPath(program_path, &host) && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool NameTaken(std::string_view program_path) {
  std::string host;
  struct stat st;
  // lstat, so a dangling link or a device also counts.
  return ToHostPath(program_path, &host) && lstat(host.c_str(), &st) == 0;
}

std::uint32_t GetFileAttributes(std::string_view program_path) {
  std::string host;
  struct stat st;
  if (!ToHostPath(program_path, &host) || stat(host.c_str(), &st) != 0) {
    return kInvalidAttributes;
  }
  // When HostAttributes gives kInvalidAttributes, stat has already succeeded and set no errno, so
  // ENOENT is set here.
  const std::uint32_t attributes = HostAttributes(st.st_mode, LastName(host));
  if (attributes == kInvalidAttributes) errno = ENOENT;
  return attributes;
}

bool SetFileAttributes(std::string_view program_path, std::uint32_t attributes) {
  std::string host;
  struct stat st;
  if (!ToHostPath(program_path, &host) || stat(host.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return Fail(ENOENT);
  // Setting read-only clears all three write bits, and clearing it restores only the owner's: 0664
  // becomes 0444, then 0644.
  const mode_t mode = (attributes & kAttrReadOnly) != 0
                          ? st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)
                          : st.st_mode | S_IWUSR;
  // The mask drops the file type bits of st_mode before chmod.
  return chmod(host.c_str(), mode & 07777) == 0;
}

bool DeleteFile(std::string_view program_path) {
  std::string host;
  struct stat st;
  if (!ToHostPath(program_path, &host) || lstat(host.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
  // A link is always removable; a regular file without owner write is read-only and refused even
  // for root.
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return Fail(EACCES);
  return unlink(host.c_str()) == 0;
}

bool CopyFile(std::string_view from, std::string_view to, bool fail_if_exists) {
  std::string host_from;
  std::string host_to;
  return ToHostPath(from, &host_from) && ToHostPath(to, &host_to) &&
         CopyHostFile(host_from, host_to, fail_if_exists);
}

bool MoveFile(std::string_view from, std::string_view to, bool replace) {
  std::string host_from;
  std::string host_to;
  struct stat from_st;
  if (!ToHostPath(from, &host_from) || !ToHostPath(to, &host_to) ||
      lstat(host_from.c_str(), &from_st) != 0) {
    return false;
  }
  struct stat to_st;
  if (lstat(host_to.c_str(), &to_st) == 0) {
    // The new name is taken from the program text, so the letter case the caller wrote is the one
    // applied.
    const std::string_view new_name = LastProgramName(to);
    if (SameFile(from_st, to_st) && ParentOf(host_from) == ParentOf(host_to) &&
        SameProgramName(LastProgramName(from), new_name)) {
      // The same entry named in another letter case: a change of spelling.
      host_to = std::string(ParentOf(host_to)) + "/" + Cp1251ToUtf8(new_name);
      return host_to == WithoutTrailingSlash(host_from) ||
             rename(host_from.c_str(), host_to.c_str()) == 0;
    }
    if (!replace) return Fail(EEXIST);
    if (S_ISDIR(to_st.st_mode)) return Fail(EISDIR);
    if (!S_ISLNK(to_st.st_mode) && (to_st.st_mode & S_IWUSR) == 0) return Fail(EACCES);
    // Two links to one file: rename would keep both, so drop the source.
    if (SameFile(from_st, to_st)) return unlink(host_from.c_str()) == 0;
  }
  if (rename(host_from.c_str(), host_to.c_str()) == 0) return true;
  // EXDEV means another filesystem; only regular files fall back to copy and delete, so a folder
  // or link fails with EXDEV.
  if (errno != EXDEV || !S_ISREG(from_st.st_mode)) return false;
  if (!CopyHostFile(host_from, host_to, !replace)) return false;
  if (unlink(host_from.c_str()) == 0) return true;
  // The source stays: take the copy back so that nothing is duplicated.
  const int reason = errno;
  unlink(host_to.c_str());
  return Fail(reason);
}

bool GetFileTimes(std::string_view program_path, FileTimes* times) {
  std::string host;
  struct stat st;
  if (!ToHostPath(program_path, &host) || stat(host.c_str(), &st) != 0) return false;
  // Whole seconds only; nanoseconds are dropped.
  times->access = st.st_atim.tv_sec;
  times->write = st.st_mtim.tv_sec;
  return true;
}

bool SetFileTimes(std::string_view program_path, const FileTimes& times) {
  std::string host;
  if (!ToHostPath(program_path, &host)) return false;
  const timespec values[2] = {{static_cast<time_t>(times.access), 0},
                              {static_cast<time_t>(times.write), 0}};
  // Flags 0 follows a link, so a link's target gets the times.
  return utimensat(AT_FDCWD, host.c_str(), values, 0) == 0;
}

bool CreateDirectories(std::string_view program_path) {
  std::string host;
  if (!ToHostPath(program_path, &host)) return false;
  host = WithoutTrailingSlash(host);
  // The deepest folder that exists, then each missing one below it.
  std::vector<std::size_t> missing_ends;
  struct stat st;
  std::size_t end = host.size();
  while (stat(host.substr(0, end).c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    missing_ends.push_back(end);
    end = host.rfind('/', end - 1);
    // Stops at the root (0) or at a relative path with no slash left (npos).
    if (end == 0 || end == std::string::npos) break;
  }
  if (missing_ends.empty()) return S_ISDIR(st.st_mode) || Fail(EEXIST);
  for (auto it = missing_ends.rbegin(); it != missing_ends.rend(); ++it) {
    // Shallowest first; EEXIST is tolerated for a folder that appeared meanwhile, and the final
    // stat decides the result.
    if (mkdir(host.substr(0, *it).c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return stat(host.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || Fail(EEXIST));
}

bool CreateDir(std::string_view program_path) {
  std::string host;
  return ToHostPath(program_path, &host) && mkdir(host.c_str(), 0777) == 0;
}

bool RemoveDir(std::string_view program_path) {
  std::string host;
  return ToHostPath(program_path, &host) && rmdir(host.c_str()) == 0;
}

}  // namespace tef::platform
