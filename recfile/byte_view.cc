/*
 * Implements the bounds check behind every ByteView access.
 */
#include "recfile/byte_view.h"

#include <string>

#include "messages/errors.h"

namespace tef {

char* ByteView::At(std::size_t offset, std::size_t width, const char* operation) const {
  // The offset is tested first so the subtraction cannot wrap: size 10, offset 8, width 4 raises.
  if (offset > bytes_.size() || width > bytes_.size() - offset) {
    throw TZExcept(kPosErrorCode, "(" + std::string(operation) + ")");
  }
  return bytes_.data() + offset;
}

std::span<char> ByteView::From(std::size_t offset, const char* operation) const {
  // A zero-width check accepts offset == size(), giving an empty span.
  At(offset, 0, operation);
  return bytes_.subspan(offset);
}

}  // namespace tef
