// A file system for the fault tests: the real one underneath, with a record
// of what has reached the disk, so that a test can cut the power at any
// call of the publishing path, or make syncs or closes fail.
//
// What counts as on the disk, as on a journalling file system without
// guarantees beyond POSIX: a file's bytes up to the size it had at its last
// fsync; its creation and any rename into or within a folder only once that
// folder has been synced since. Cutting the power rolls the real files back
// to that state, in place, and ends the process at once (no destructor or
// cleanup of the program runs), as a power cut would.
//
// The counters live in memory shared with forked children, so a parent
// learns how many points a child's run went through.
#ifndef TEF_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H_
#define TEF_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H_

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tef::testing {

class FaultFileSystem : public platform::FileSystem {
 public:
  // Points are the calls a power cut is tried before: Sync, Close and
  // Rename. Writes are counted apart.
  struct Counts {
    int points = 0;
    int writes = 0;
  };

  FaultFileSystem();
  ~FaultFileSystem() override;

  // Cut the power just before point n (1-based), or just before write n.
  void CutBeforePoint(int n) { cut_point_ = n; }
  void CutBeforeWrite(int n) { cut_write_ = n; }
  // Cut the power now.
  [[noreturn]] void CutPower();
  // Make every Sync, or every Close, of a file or folder whose host path
  // ends in suffix fail with EIO (a sync fails after doing nothing; a close
  // releases the descriptor and then reports the error). The empty suffix
  // fails every one, of descriptors opened elsewhere too.
  void FailSync(const std::string& suffix) { fail_sync_ = suffix; }
  void FailClose(const std::string& suffix) { fail_close_ = suffix; }

  // The counts of this process and of every child forked after the last
  // ResetCounts.
  const Counts& counts() const { return *counts_; }
  void ResetCounts() { *counts_ = Counts{}; }

  int OpenFolder(const std::string& host_folder) override;
  int CreateNew(int folder, const std::string& name, mode_t permissions) override;
  bool Write(int fd, const void* bytes, std::size_t count) override;
  bool Sync(int fd) override;
  bool Close(int fd) override;
  bool Rename(int folder, const std::string& from, const std::string& to, bool replace) override;
  bool Remove(int folder, const std::string& name) override;

 private:
  // A file created through CreateNew, by its current host path.
  struct Created {
    std::string folder;
    std::uint64_t synced_size = 0;
    bool entry_durable = false;
  };
  // What a rename replaced, to be put back when the rename is lost.
  struct Renamed {
    std::string folder;
    std::string from;
    std::string to;
    std::optional<std::string> old_content;  // none: no file was there
    mode_t old_mode = 0;
  };

  void Point();
  std::string PathOf(int fd) const;

  Counts* counts_;
  int cut_point_ = 0;
  int cut_write_ = 0;
  std::optional<std::string> fail_sync_;
  std::optional<std::string> fail_close_;
  std::map<int, std::string> folders_;  // descriptor -> host path
  std::map<int, std::string> files_;    // descriptor -> host path
  std::map<std::string, Created> created_;
  std::vector<Renamed> renamed_;  // not yet durable, oldest first
};

// Installs a file system for the life of the object; the previous one is
// installed again after.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(platform::FileSystem& file_system)
      : previous_(platform::SetFileSystem(&file_system)) {}
  ~ScopedFileSystem() { platform::SetFileSystem(previous_); }
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  platform::FileSystem* previous_;
};

// Whether folder holds a staging file (a name starting with kStagingMark).
bool HoldsStagingFile(const std::filesystem::path& folder);

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H_
