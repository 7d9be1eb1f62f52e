// PublishQueue: many files published in groups, as a package installer
// publishes them.
//
// Each file is staged (platform/publish.h) in a folder the caller holds
// open and written; when it is complete it gets its owner and permissions,
// its write-back starts at once, and it waits in the queue. A group is
// published when it reaches kGroupFiles files or kGroupBytes bytes, before
// a file whose staging name a queued file holds, and at Flush: every file
// is synced and closed, and only then is each renamed over its target, in
// the order staged. Syncing a group whose write-back is under way, after
// its last change, costs little more than one sync (one journal commit),
// where syncing each file as it is written, or renaming between the
// syncs, would wait for the disk once per file.
//
// Staging names are compared without regard to letter case, so two
// targets whose staging names a case-insensitive file system takes for one
// never share a staging file.
//
// SyncFolders then makes the renames durable, one sync per folder. A
// queue destroyed with files unpublished abandons them: their targets
// stay as they were.
#ifndef TEF_PLATFORM_PUBLISH_QUEUE_H_
#define TEF_PLATFORM_PUBLISH_QUEUE_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/publish.h"

namespace tef::platform {

class PublishQueue {
 public:
  // Each queued file holds a descriptor: a group stays well below the
  // usual limit of 1024 open files.
  static constexpr std::size_t kGroupFiles = 256;
  static constexpr std::uint64_t kGroupBytes = std::uint64_t{64} << 20;

  PublishQueue() = default;
  PublishQueue(const PublishQueue&) = delete;
  PublishQueue& operator=(const PublishQueue&) = delete;

  // Stages a new file host_name in the folder open at folder and returns
  // it for writing, valid until the next call; target is its program path,
  // for failures. folder must stay open until SyncFolders has returned.
  // Null on failure, the reason in the last error and failed() naming
  // target.
  StagedFile* Stage(int folder, const std::string& host_name, std::string_view target);
  // The file last staged holds size bytes and is complete.
  bool Done(std::uint64_t size);
  // Publishes every queued file. On failure the rest are abandoned.
  bool Flush();
  // Syncs every folder a file was published into.
  bool SyncFolders();

  // The program path of the target (or, for a folder sync, of the folder)
  // the last failure concerns.
  const std::string& failed() const { return failed_; }

 private:
  struct Queued {
    std::string target;
    int folder;
    std::string key;  // the folder and the staging name, upper-cased
    StagedFile file;
  };

  bool Fail(const std::string& target);

  std::vector<Queued> queued_;
  std::uint64_t queued_bytes_ = 0;
  // Folders published into, not yet synced: descriptor -> program path.
  std::map<int, std::string> folders_;
  std::string failed_;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_PUBLISH_QUEUE_H_
