// PublishQueue: many files published in groups, as a package installer
// publishes them.
//
// Each file is staged (platform/publish.h) and written; when it is
// complete its write-back starts at once, and it waits in the queue. A
// group is published (each file synced, closed, renamed over its target,
// in the order staged) when it reaches kGroupFiles files or kGroupBytes
// bytes, before a file whose staging name a queued file holds, and at
// Flush. Syncing a group whose write-back is already under way costs
// little more than one sync, where syncing each file as it is written
// would wait for the disk once per file.
//
// SyncFolders then makes the renames durable, one sync per folder. A
// queue destroyed with files unpublished abandons them: their targets
// stay as they were.
#ifndef TEF_PLATFORM_PUBLISH_QUEUE_H_
#define TEF_PLATFORM_PUBLISH_QUEUE_H_

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/publish.h"

namespace tef::platform {

class PublishQueue {
 public:
  static constexpr std::size_t kGroupFiles = 32;
  static constexpr std::uint64_t kGroupBytes = std::uint64_t{64} << 20;

  PublishQueue() = default;
  PublishQueue(const PublishQueue&) = delete;
  PublishQueue& operator=(const PublishQueue&) = delete;

  // Stages a new file for target (a program path) and returns it for
  // writing, valid until the next call. Null on failure, the reason in the
  // last error and failed() naming target.
  StagedFile* Stage(std::string_view target);
  // The file last staged holds size bytes and is complete.
  bool Done(std::uint64_t size);
  // Publishes every queued file. On failure the rest are abandoned.
  bool Flush();
  // Syncs every folder a file was published into.
  bool SyncFolders();

  // The program path of the target the last failure concerns.
  const std::string& failed() const { return failed_; }

 private:
  struct Queued {
    std::string target;
    std::string key;  // host folder and staging name
    StagedFile file;
  };

  bool Fail(const std::string& target);

  std::vector<Queued> queued_;
  std::uint64_t queued_bytes_ = 0;
  std::set<std::string> folders_;
  std::string failed_;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_PUBLISH_QUEUE_H_
