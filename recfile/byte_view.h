// Checked little-endian access to bytes someone else owns.
//
// The record overlays (So_WRec, the type-word family) read and write their
// fields through a ByteView: fields are assembled byte by byte, so the file
// layout is the same on any host, and a field that would lie outside the
// bytes raises the position error instead of touching memory it does not
// cover. Lengths read from a file therefore cannot walk an overlay off its
// buffer.
#ifndef TEF_RECFILE_BYTE_VIEW_H_
#define TEF_RECFILE_BYTE_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "messages/errors.h"
#include "platform/byte_order.h"

namespace tef {

// Code of the position error ("Текущая позиция больще длины буфера", library
// message 106): TZExcept(kPosErrorCode, "(operation)").
inline constexpr std::uint32_t kPosErrorCode = kOwnCodeBase + 106;

class ByteView {
 public:
  explicit ByteView(std::span<char> bytes) : bytes_(bytes) {}

  char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

  // The address of bytes [offset, offset + width). Raises
  // TZExcept(kPosErrorCode, "(" + operation + ")") when they are not all
  // inside the view. width 0 allows offset == size() (the end address).
  char* At(std::size_t offset, std::size_t width, const char* operation) const;

  // The bytes from offset to the end, with the same check.
  std::span<char> From(std::size_t offset, const char* operation) const;

  std::uint8_t Get8(std::size_t offset, const char* operation) const {
    return static_cast<std::uint8_t>(*At(offset, 1, operation));
  }
  std::uint16_t Get16(std::size_t offset, const char* operation) const {
    return LoadLe16(At(offset, 2, operation));
  }
  std::uint32_t Get32(std::size_t offset, const char* operation) const {
    return LoadLe32(At(offset, 4, operation));
  }
  void Set8(std::size_t offset, std::uint8_t value, const char* operation) const {
    *At(offset, 1, operation) = static_cast<char>(value);
  }
  void Set16(std::size_t offset, std::uint16_t value, const char* operation) const {
    StoreLe16(At(offset, 2, operation), value);
  }
  void Set32(std::size_t offset, std::uint32_t value, const char* operation) const {
    StoreLe32(At(offset, 4, operation), value);
  }

 private:
  std::span<char> bytes_;
};

}  // namespace tef

#endif  // TEF_RECFILE_BYTE_VIEW_H_
