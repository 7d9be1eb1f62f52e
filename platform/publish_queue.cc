// PublishQueue of platform/publish_queue.h.
#include "platform/publish_queue.h"

#include <algorithm>
#include <cerrno>

#include "platform/cp1251.h"
#include "platform/file_system.h"

namespace tef::platform {
namespace {

// What the staging name of host_name in folder is on any file system: the
// name after its first character (which the staging mark replaces),
// upper-cased under the program's rule.
std::string StagingKey(int folder, std::string_view host_name) {
  std::string key = std::to_string(folder) + '/';
  std::string name;
  if (!Utf8ToCp1251(host_name, &name)) name = host_name;
  for (std::size_t at = name.empty() ? 0 : 1; at < name.size(); ++at) {
    key.push_back(static_cast<char>(Cp1251Upper(static_cast<unsigned char>(name[at]))));
  }
  return key;
}

// The program path of the folder that holds target, without a closing
// "\\" except for a drive root.
std::string FolderOf(std::string_view target) {
  const std::size_t separator = target.find_last_of('\\');
  if (separator == std::string_view::npos) return std::string();
  return std::string(target.substr(0, separator <= 2 ? separator + 1 : separator));
}

}  // namespace

bool PublishQueue::Fail(const std::string& target) {
  const int reason = errno;
  failed_ = target;
  errno = reason;
  return false;
}

StagedFile* PublishQueue::Stage(int folder, const std::string& host_name,
                                std::string_view target) {
  const std::string key = StagingKey(folder, host_name);
  // Staging would remove a queued file's staging file as a leftover.
  const bool taken = std::any_of(queued_.begin(), queued_.end(),
                                 [&](const Queued& queued) { return queued.key == key; });
  if (taken && !Flush()) return nullptr;
  StagedFile file = StagedFile::BeginAt(folder, host_name);
  if (!file.valid()) {
    Fail(std::string(target));
    return nullptr;
  }
  queued_.push_back({std::string(target), folder, key, std::move(file)});
  return &queued_.back().file;
}

bool PublishQueue::Done(std::uint64_t size) {
  if (queued_.empty()) return true;
  if (!queued_.back().file.Complete()) return Fail(queued_.back().target);
  queued_bytes_ += size;
  if (queued_.size() < kGroupFiles && queued_bytes_ < kGroupBytes) return true;
  return Flush();
}

bool PublishQueue::Flush() {
  std::vector<Queued> group = std::move(queued_);
  queued_.clear();
  queued_bytes_ = 0;
  // Every file is durable before any is renamed. The syncs come after the
  // last write: the first commits what the others wait for, so each of the
  // rest finds its file on the disk already or nearly.
  for (Queued& queued : group) {
    if (!queued.file.MakeDurable()) return Fail(queued.target);
  }
  for (Queued& queued : group) {
    if (!queued.file.Publish()) return Fail(queued.target);
    folders_.emplace(queued.folder, FolderOf(queued.target));
  }
  return true;
}

bool PublishQueue::SyncFolders() {
  while (!folders_.empty()) {
    const auto first = folders_.begin();
    if (!CurrentFileSystem().Sync(first->first)) return Fail(first->second);
    folders_.erase(first);
  }
  return true;
}

}  // namespace tef::platform
