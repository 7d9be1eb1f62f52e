// PublishQueue of platform/publish_queue.h.
#include "platform/publish_queue.h"

#include <algorithm>
#include <cerrno>

#include "platform/path.h"

namespace tef::platform {

bool PublishQueue::Fail(const std::string& target) {
  const int reason = errno;
  failed_ = target;
  errno = reason;
  return false;
}

StagedFile* PublishQueue::Stage(std::string_view target) {
  std::string host;
  if (!ToHostPath(target, &host)) {
    Fail(std::string(target));
    return nullptr;
  }
  const std::size_t slash = host.rfind('/');
  const std::string key = host.substr(0, slash + 1) + StagingName(host.substr(slash + 1));
  // Staging would remove a queued file's staging file as a leftover.
  const bool taken = std::any_of(queued_.begin(), queued_.end(),
                                 [&](const Queued& queued) { return queued.key == key; });
  if (taken && !Flush()) return nullptr;
  StagedFile file = StagedFile::BeginHost(host);
  if (!file.valid()) {
    Fail(std::string(target));
    return nullptr;
  }
  queued_.push_back({std::string(target), key, std::move(file)});
  return &queued_.back().file;
}

bool PublishQueue::Done(std::uint64_t size) {
  if (queued_.empty()) return true;
  queued_.back().file.StartWriteBack();
  queued_bytes_ += size;
  if (queued_.size() < kGroupFiles && queued_bytes_ < kGroupBytes) return true;
  return Flush();
}

bool PublishQueue::Flush() {
  std::vector<Queued> group = std::move(queued_);
  queued_.clear();
  queued_bytes_ = 0;
  for (Queued& queued : group) {
    const std::string folder = queued.file.host_folder();
    if (!queued.file.Publish()) return Fail(queued.target);
    folders_.insert(folder);
  }
  return true;
}

bool PublishQueue::SyncFolders() {
  while (!folders_.empty()) {
    const std::string folder = *folders_.begin();
    if (!SyncHostFolder(folder)) {
      const int reason = errno;
      std::string shown;
      if (!ToProgramPath(folder, &shown)) shown = folder;
      errno = reason;
      return Fail(shown);
    }
    folders_.erase(folders_.begin());
  }
  return true;
}

}  // namespace tef::platform
