#include "codec/write_behind.h"

#include <utility>

namespace tef {

WriteBehind::WriteBehind(ByteSink& sink, std::size_t depth)
    : sink_(sink), depth_(depth == 0 ? 1 : depth), thread_([this] { Run(); }) {}

WriteBehind::~WriteBehind() { Stop(true); }

void WriteBehind::Write(const char* buf, std::size_t n) {
  std::vector<char> block;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] {
      return failure_ != nullptr || held_.size() + (writing_ ? 1 : 0) < depth_;
    });
    RaiseFailure();
    if (!spare_.empty()) {
      block = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  // Copied outside the lock: the thread need not wait for it to report a
  // finished write.
  block.assign(buf, buf + n);
  {
    std::lock_guard lock(mutex_);
    held_.push_back(std::move(block));
  }
  changed_.notify_all();
}

void WriteBehind::Finish() {
  Stop(false);
  std::lock_guard lock(mutex_);
  RaiseFailure();
}

void WriteBehind::Stop(bool drop_held) {
  {
    std::lock_guard lock(mutex_);
    if (drop_held) held_.clear();
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WriteBehind::RaiseFailure() {
  if (failure_ != nullptr) std::rethrow_exception(failure_);
}

void WriteBehind::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return !held_.empty() || stopping_; });
    if (held_.empty()) return;
    std::vector<char> block = std::move(held_.front());
    held_.pop_front();
    writing_ = true;
    lock.unlock();
    // The failure is not handled here but carried to the caller's thread,
    // which raises it as the sink would have.
    std::exception_ptr failure;
    try {
      sink_.Write(block.data(), block.size());
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    writing_ = false;
    if (failure != nullptr) {
      failure_ = failure;
      held_.clear();
    }
    spare_.push_back(std::move(block));
    changed_.notify_all();
  }
}

}  // namespace tef
