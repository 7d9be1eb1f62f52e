/*
 * Keeps record buffers in one static vector, in creation order, each flagged in use or free.
 * GetBuf reuses the first free buffer or appends a new one. FreeBuf marks a buffer free, or erases
 * it once the pool exceeds kBufPoolKeep. DeInitBuf destroys everything.
 */
#include "recfile/buf_pool.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/errors.h"

namespace tef {
namespace {

struct PoolEntry {
  bool in_use;
  std::unique_ptr<WRec> rec;
};

// The pool in creation order; empty optional when there is no pool.
std::optional<std::vector<PoolEntry>>& ListRec() {
  // As a function-local static it is built on first call, independent of the order of static
  // initialization.
  static std::optional<std::vector<PoolEntry>> list;
  return list;
}

}  // namespace

void InitBuf() {
  if (!ListRec()) ListRec().emplace();
}

WRec* GetBuf() {
  InitBuf();
  std::vector<PoolEntry>& list = *ListRec();
  auto free =
      std::find_if(list.begin(), list.end(), [](const PoolEntry& entry) { return !entry.in_use; });
  if (free != list.end()) {
    free->in_use = true;
    return free->rec.get();
  }
  // Each WRec lives behind a unique_ptr, so its address stays fixed while the vector grows and
  // pointers already handed out stay valid.
  list.push_back({true, std::make_unique<WRec>()});
  return list.back().rec.get();
}

void FreeBuf(WRec* rec) {
  if (!ListRec()) throw ZError(std::string(), kBufNotInUse);
  std::vector<PoolEntry>& list = *ListRec();
  auto held = std::find_if(list.begin(), list.end(), [rec](const PoolEntry& entry) {
    return entry.in_use && entry.rec.get() == rec;
  });
  if (rec == nullptr || held == list.end()) throw ZError(std::string(), kBufNotInUse);
  // Example: with 16 entries the released buffer is erased, leaving 15; with 15 or fewer it is
  // only marked free.
  if (list.size() > static_cast<std::size_t>(kBufPoolKeep)) {
    list.erase(held);
  } else {
    held->in_use = false;
  }
}

void DeInitBuf() { ListRec().reset(); }

int GBufCount() { return ListRec() ? static_cast<int>(ListRec()->size()) : 0; }

}  // namespace tef
