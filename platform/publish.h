// Publishing a file: the one way this program writes a file that someone
// may read afterwards.
//
// The new content is written to a staging file created in the target's own
// folder with O_CREAT|O_EXCL|O_NOFOLLOW; it is made durable (fsync) and
// closed with the close checked, and only then renamed over the target in
// one step. So a reader sees the old file or the new one, whole; a link found at
// the target's name is replaced, never written through; and no name this
// program creates can be a link, because it is created exclusively.
//
// The staging name is the target's host name with its first character
// replaced by kStagingMark, a character outside Windows-1251. No program
// name can equal it, so it never collides with a file the program knows,
// and its path is no longer, in characters, than the target's: a target
// within the path limit is stageable as long as CheckPublishable says so.
// A staging file that a killed run left behind is removed when a later run
// stages the same target.
//
// The rename is durable only once the folder is synced (SyncFolder):
// callers sync a folder before publishing anything that depends on the
// names in it. Every system call goes through CurrentFileSystem().
#ifndef TEF_PLATFORM_PUBLISH_H_
#define TEF_PLATFORM_PUBLISH_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/descriptor.h"

namespace tef::platform {

// "×" (U+00D7) in UTF-8.
inline constexpr char kStagingMark[] = "\xC3\x97";

// The staging host name for a target's host name (one name, no folder).
std::string StagingName(std::string_view host_name);

// Whether target (a program path) can be staged and published: the path
// and the staging name within the host's limits, the name a valid program
// name. False with the reason in the last error (ENAMETOOLONG, EINVAL);
// nothing is created and the target's folder need not exist yet.
bool CheckPublishable(std::string_view target);

// The permissions of a file published where none was.
inline constexpr mode_t kNewFilePermissions = 0644;

// Whether the entry at host_name in the folder open at folder may be
// replaced by a published file: nothing there, a link or another entry
// that is not a folder (replaced, never followed), or a regular file that
// is not read-only and that the user this thread acts as may write
// (platform/identity.h). EISDIR for a folder, EACCES for a file that may
// not be replaced. *status receives the entry's status, st_nlink 0 when
// there is none.
bool CheckReplaceable(int folder, const std::string& host_name, struct stat* status);

class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Abandons a file not yet published.
  ~StagedFile();

  // Stages a new, empty file for target: a program path, or a host path
  // for Host, or the name host_name in the folder open at folder for At
  // (the folder is opened anew by the others). The target's folder must
  // exist. An entry at the target that CheckReplaceable refuses is refused.
  // When the target is a regular file with no other links, the new file
  // takes its permissions (without the set-id bits) and, for root acting as
  // itself, its owner and group; where there was none, it gets
  // kNewFilePermissions. An invalid object on failure, the reason in the
  // last error.
  static StagedFile Begin(std::string_view target);
  static StagedFile BeginHost(const std::string& host_target);
  static StagedFile BeginAt(int folder, const std::string& host_name);

  bool valid() const { return fd_.valid() || durable_; }
  // The staged file's descriptor, open for reading and writing until the
  // file is made durable.
  int fd() const { return fd_.get(); }
  // The host path of the target's folder; empty for BeginAt.
  const std::string& host_folder() const { return host_folder_; }

  bool Write(const void* bytes, std::size_t count);
  // The permissions the published file gets instead of the replaced file's.
  // They are applied by Complete, after the owner is carried over, so that
  // a change of owner cannot clear the set-id bits among them.
  void SetPermissions(mode_t permissions);
  // The content is all written: gives the file its owner and permissions
  // and starts writing it to the disk now (see FileSystem), so that a later
  // sync mostly waits for work under way. Nothing may be written after it.
  bool Complete();
  // Completes the file if it is not yet, syncs it (fsync) and closes it
  // (checked): its content is durable under the staging name and only the
  // rename is left. On failure the staging file is removed and the object
  // is spent.
  bool MakeDurable();
  // Makes the file durable if it is not yet, and renames it over the target
  // (without replace: only where no entry exists, else EEXIST). On failure
  // the staging file is removed and the target is as it was. Either way
  // the object is spent.
  bool Publish(bool replace = true);
  // Closes and removes the staging file; the target is untouched.
  void Abandon();

 private:
  bool Stage(const std::string& host_target);
  bool StageIn(const std::string& name);
  bool Drop();
  void Release();

  Descriptor folder_;
  // Closed only through CurrentFileSystem(), which may be watching it.
  Descriptor fd_;
  std::string host_folder_;
  std::string name_;
  std::string staging_;
  // The replaced file's owner, when it is carried over, and the
  // permissions to apply (the replaced file's, or SetPermissions').
  bool carry_owner_ = false;
  bool completed_ = false;
  // Synced and closed; the staging file waits for its rename.
  bool durable_ = false;
  bool set_mode_ = false;
  mode_t mode_ = 0;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

// Makes the entries published into a folder durable.
bool SyncFolder(std::string_view program_folder);
bool SyncHostFolder(const std::string& host_folder);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_PUBLISH_H_
