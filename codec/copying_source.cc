/*
 * Passes each read of the inner source through while writing every nonempty chunk to the copy
 * sink; CopyRest drains whatever the reader left, in 1 MiB blocks.
 */
#include "codec/copying_source.h"

#include <memory>

namespace tef {
namespace {

constexpr std::size_t kRestBlock = std::size_t{1} << 20;

}  // namespace

std::size_t CopyingSource::Read(char* buf, std::size_t n) {
  const std::size_t got = in_.Read(buf, n);
  if (got != 0) copy_.Write(buf, got);
  return got;
}

void CopyingSource::CopyRest() {
  auto buffer = std::make_unique<char[]>(kRestBlock);
  while (Read(buffer.get(), kRestBlock) != 0) {
  }
}

}  // namespace tef
