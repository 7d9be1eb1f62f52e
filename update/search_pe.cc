#include "update/search_pe.h"

#include <cstdint>

#include "recfile/byte_view.h"

namespace tef {
namespace {

// Offsets of the image format, as a loaded image lays them out (a relative
// virtual address is an offset from module).
constexpr std::uint64_t kNewHeaderField = 0x3C;
constexpr std::uint64_t kFileHeaderSize = 20;
constexpr std::uint64_t kOptionalSizeField = 16;  // in the file header
constexpr std::uint16_t kMagic32 = 0x10B;
constexpr std::uint16_t kMagic64 = 0x20B;
constexpr std::uint64_t kDirCountField32 = 92;  // in the optional header
constexpr std::uint64_t kDirCountField64 = 108;
constexpr std::uint64_t kDataDirSize = 8;
constexpr std::uint64_t kExportDirSize = 40;
constexpr std::uint64_t kFunctionCountField = 20;  // in the export directory
constexpr std::uint64_t kFunctionTableField = 28;

// The bytes of one image; every read is checked against its size, in 64-bit
// arithmetic so that no 32-bit field can wrap an offset back into range.
class Image {
 public:
  Image(const void* module, std::size_t size)
      : bytes_(static_cast<const char*>(module)), size_(module != nullptr ? size : 0) {}

  bool Holds(std::uint64_t offset, std::uint64_t width) const {
    return offset <= size_ && width <= size_ - offset;
  }
  // False when the field lies outside the image.
  bool Read16(std::uint64_t offset, std::uint16_t* value) const {
    if (!Holds(offset, 2)) return false;
    *value = LoadLe16(bytes_ + offset);
    return true;
  }
  bool Read32(std::uint64_t offset, std::uint32_t* value) const {
    if (!Holds(offset, 4)) return false;
    *value = LoadLe32(bytes_ + offset);
    return true;
  }
  const char* At(std::uint64_t offset) const { return bytes_ + offset; }

 private:
  const char* bytes_;
  std::uint64_t size_;
};

}  // namespace

const void* GetK32ProcAddress(const void* module, std::size_t image_size, unsigned ordinal) {
  const Image image(module, image_size);
  std::uint16_t mz = 0;
  if (!image.Read16(0, &mz) || mz != ('M' | 'Z' << 8)) return nullptr;
  std::uint32_t pe = 0;
  std::uint32_t signature = 0;
  if (!image.Read32(kNewHeaderField, &pe) || !image.Read32(pe, &signature) ||
      signature != ('P' | 'E' << 8)) {
    return nullptr;
  }
  const std::uint64_t file_header = std::uint64_t{pe} + 4;
  const std::uint64_t optional = file_header + kFileHeaderSize;
  std::uint16_t optional_size = 0;
  std::uint16_t magic = 0;
  if (!image.Read16(file_header + kOptionalSizeField, &optional_size) ||
      !image.Read16(optional, &magic)) {
    return nullptr;
  }
  std::uint64_t dir_count_field = 0;
  if (magic == kMagic32) {
    dir_count_field = kDirCountField32;
  } else if (magic == kMagic64) {
    dir_count_field = kDirCountField64;
  } else {
    return nullptr;
  }
  // The export directory is the first data directory, right after the count;
  // it must lie inside the optional header as its size field states.
  const std::uint64_t export_entry = dir_count_field + 4;
  std::uint32_t dir_count = 0;
  std::uint32_t export_rva = 0;
  if (export_entry + kDataDirSize > optional_size ||
      !image.Read32(optional + dir_count_field, &dir_count) || dir_count < 1 ||
      !image.Read32(optional + export_entry, &export_rva) || export_rva == 0 ||
      !image.Holds(export_rva, kExportDirSize)) {
    return nullptr;
  }
  std::uint32_t function_count = 0;
  std::uint32_t function_table = 0;
  image.Read32(std::uint64_t{export_rva} + kFunctionCountField, &function_count);
  image.Read32(std::uint64_t{export_rva} + kFunctionTableField, &function_table);
  if (ordinal == 0 || ordinal - 1 >= function_count) return nullptr;
  std::uint32_t entry = 0;
  if (!image.Read32(std::uint64_t{function_table} + 4 * std::uint64_t{ordinal - 1}, &entry) ||
      entry == 0 || !image.Holds(entry, 1)) {
    return nullptr;
  }
  return image.At(entry);
}

}  // namespace tef
