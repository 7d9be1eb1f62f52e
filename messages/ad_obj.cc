/*
 * Keeps a resizable array of fixed-size elements in a single owned byte block. SCount is the only
 * place the block grows: it copies the old bytes into a larger zero-filled block, so addresses
 * taken from GObj go stale after a growing SCount. Clear and Assign work on byte offsets derived
 * from element_size_ and cut to capacity_. Assign calls SCount and then Clear before it copies.
 */
#include "messages/ad_obj.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>

namespace tef {

TADObj::TADObj(int element_size, int minimum_count)
    : element_size_(std::max(element_size, 1)), minimum_count_(std::max(minimum_count, 0)) {}

void TADObj::SCount(int n) {
  n = std::max(n, 0);
  // Computed in 64 bits so that n times element_size_ cannot overflow int before the limit check
  // below.
  const std::int64_t needed = std::int64_t{n} * element_size_;
  if (needed > capacity_) {
    // The minimum count only matters when the block grows: SCount(1) with element size 8 and
    // minimum count 16 allocates 128 bytes.
    const std::int64_t size = std::max(needed, std::int64_t{minimum_count_} * element_size_);
    if (size > std::numeric_limits<int>::max()) throw std::bad_alloc();
    auto block = std::make_unique<char[]>(static_cast<std::size_t>(size));  // zero-filled
    if (capacity_ > 0) std::memcpy(block.get(), data_.get(), static_cast<std::size_t>(capacity_));
    data_ = std::move(block);
    capacity_ = static_cast<int>(size);
  }
  count_ = n;
}

void* TADObj::GObj(int i) { return const_cast<void*>(static_cast<const TADObj*>(this)->GObj(i)); }

const void* TADObj::GObj(int i) const {
  if (i < 0 || (std::int64_t{i} + 1) * element_size_ > capacity_) return nullptr;
  return data_.get() + std::int64_t{i} * element_size_;
}

void TADObj::Clear(int from, int to) {
  from = std::max(from, 0);
  if (to < 0) to = count_;
  // Cut to whole elements in the block; with no block yet capacity_ is 0, so the range is empty
  // and memset never gets a null pointer.
  to = std::min(to, capacity_ / element_size_);
  if (from >= to) return;
  std::memset(data_.get() + std::int64_t{from} * element_size_, 0,
              static_cast<std::size_t>(std::int64_t{to - from} * element_size_));
}

void TADObj::Assign(const void* data, int n) {
  const char* source = static_cast<const char*>(data);
  const std::int64_t bytes = std::int64_t{std::max(n, 0)} * element_size_;
  // A source inside our own block may move with SCount and is bounded by it:
  // copy what the block holds first.
  std::string own;
  const std::less<const char*> before;
  // std::less gives a total order even for pointers into unrelated objects, which plain < does not
  // promise; a source that starts inside the block is saved before SCount can replace it.
  if (source && data_ && !before(source, data_.get()) && before(source, data_.get() + capacity_)) {
    own.assign(source, static_cast<std::size_t>(
                           std::min<std::int64_t>(bytes, data_.get() + capacity_ - source)));
  }
  SCount(n);
  Clear(0, count_);
  if (!own.empty()) {
    std::memcpy(data_.get(), own.data(), own.size());
  } else if (source && bytes > 0) {
    std::memcpy(data_.get(), source, static_cast<std::size_t>(bytes));
  }
}

}  // namespace tef
