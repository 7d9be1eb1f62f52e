// TADObj: a growable array of fixed-size elements in one owned block.
//
// Invariants: the block holds capacity() bytes; count() elements are in use;
// element addresses stay valid until the block is replaced by SCount.
#ifndef TEF_MESSAGES_AD_OBJ_H_
#define TEF_MESSAGES_AD_OBJ_H_

#include <memory>

namespace tef {

class TADObj {
 public:
  // An element size below 1 is taken as 1; a negative minimum count as 0.
  // No block is allocated until the first SCount.
  TADObj(int element_size, int minimum_count);
  TADObj(const TADObj&) = delete;
  TADObj& operator=(const TADObj&) = delete;

  // Sets the count (a negative n is taken as 0). When n elements exceed the
  // capacity, a block of n elements (never fewer than the minimum count) replaces
  // the old one: the old contents are copied and the new tail is zero-filled.
  // Within the capacity the bytes are left as they are.
  void SCount(int n);
  // The address of element i, or null when i lies outside the block.
  void* GObj(int i);
  const void* GObj(int i) const;
  // Zero-fills elements from..to-1; from below 0 counts as 0, to below 0 as
  // the count. The range is cut to the block.
  void Clear(int from, int to);
  // Sets the count to n and copies n elements from data (null data leaves
  // the n elements zero-filled).
  void Assign(const void* data, int n);

  int count() const { return count_; }
  int element_size() const { return element_size_; }
  int capacity() const { return capacity_; }
  int minimum_count() const { return minimum_count_; }

 private:
  std::unique_ptr<char[]> data_;
  int capacity_ = 0;  // bytes
  int element_size_;
  int count_ = 0;
  int minimum_count_;
};

}  // namespace tef

#endif  // TEF_MESSAGES_AD_OBJ_H_
