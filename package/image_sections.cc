#include "package/image_sections.h"

#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/byte_order.h"

namespace tef {
namespace {

// Where the fields this reader needs stand in the file header and in a
// section header, for each ELF class (the system's <elf.h>).
struct ElfLayout {
  std::uint64_t header_size;
  std::uint64_t shoff_at;  // e_shoff: the section header table's offset
  std::uint64_t shentsize_at;
  std::uint64_t shnum_at;
  std::uint64_t shstrndx_at;  // e_shstrndx: the section of section names
  std::uint64_t section_header_size;
  std::uint64_t sh_type_at;    // sh_name is at 0 in both classes
  std::uint64_t sh_offset_at;
  std::uint64_t sh_size_at;
  bool wide;  // addresses and offsets are 8 bytes, else 4
};

template <typename Ehdr, typename Shdr>
constexpr ElfLayout LayoutOf(bool wide) {
  return {sizeof(Ehdr),
          offsetof(Ehdr, e_shoff),
          offsetof(Ehdr, e_shentsize),
          offsetof(Ehdr, e_shnum),
          offsetof(Ehdr, e_shstrndx),
          sizeof(Shdr),
          offsetof(Shdr, sh_type),
          offsetof(Shdr, sh_offset),
          offsetof(Shdr, sh_size),
          wide};
}
constexpr ElfLayout kElf32 = LayoutOf<Elf32_Ehdr, Elf32_Shdr>(false);
constexpr ElfLayout kElf64 = LayoutOf<Elf64_Ehdr, Elf64_Shdr>(true);

constexpr unsigned char kMagic[] = {ELFMAG0, ELFMAG1, ELFMAG2, ELFMAG3};

// Reads length bytes at offset into *bytes when they lie within a file of
// size bytes.
bool ReadWithin(HostFile& file, std::uint64_t size, std::uint64_t offset, std::uint64_t length,
                std::string* bytes) {
  if (offset > size || length > size - offset) return false;
  bytes->resize(length);
  file.Seek(static_cast<std::int64_t>(offset), 0);
  return file.Read(bytes->data(), length) == length;
}

std::uint64_t LoadOffset(const ElfLayout& layout, const char* fields, std::uint64_t at) {
  return layout.wide ? LoadLe64(fields + at) : LoadLe32(fields + at);
}

bool IsDebugSectionName(std::string_view name) {
  return name.starts_with(".debug_") || name.starts_with(".zdebug_");
}

}  // namespace

std::vector<ImageSection> ImageSections(HostFile& image) {
  std::vector<ImageSection> sections;
  const std::uint64_t size = static_cast<std::uint64_t>(image.Size());
  std::string header;
  if (!ReadWithin(image, size, 0, kElf32.header_size, &header) ||
      header.compare(0, sizeof kMagic, reinterpret_cast<const char*>(kMagic), sizeof kMagic) != 0 ||
      header[EI_DATA] != ELFDATA2LSB) {
    return sections;
  }
  const ElfLayout* layout = nullptr;
  if (header[EI_CLASS] == ELFCLASS32) layout = &kElf32;
  if (header[EI_CLASS] == ELFCLASS64) layout = &kElf64;
  if (layout == nullptr || !ReadWithin(image, size, 0, layout->header_size, &header)) {
    return sections;
  }

  const std::uint64_t table_offset = LoadOffset(*layout, header.data(), layout->shoff_at);
  const std::uint64_t entry_size = LoadLe16(header.data() + layout->shentsize_at);
  const std::uint64_t count = LoadLe16(header.data() + layout->shnum_at);
  const std::uint64_t names_index = LoadLe16(header.data() + layout->shstrndx_at);
  // A count of 0 means no table, or one too large for the header (its count
  // then stands in section 0); an image of ours has neither.
  std::string table;
  if (entry_size < layout->section_header_size || names_index >= count ||
      !ReadWithin(image, size, table_offset, entry_size * count, &table)) {
    return sections;
  }
  const char* names_header = table.data() + names_index * entry_size;
  std::string name_table;
  if (!ReadWithin(image, size, LoadOffset(*layout, names_header, layout->sh_offset_at),
                  LoadOffset(*layout, names_header, layout->sh_size_at), &name_table)) {
    return sections;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    const char* section = table.data() + i * entry_size;
    const std::uint64_t name_at = LoadLe32(section);
    if (name_at >= name_table.size()) continue;
    const std::size_t end = name_table.find('\0', name_at);
    if (end == std::string::npos) continue;
    const std::uint64_t offset = LoadOffset(*layout, section, layout->sh_offset_at);
    const std::uint64_t length = LoadOffset(*layout, section, layout->sh_size_at);
    if (LoadLe32(section + layout->sh_type_at) == SHT_NOBITS || offset > size ||
        length > size - offset) {
      continue;
    }
    sections.push_back({name_table.substr(name_at, end - name_at), offset, length});
  }
  return sections;
}

std::vector<std::string> DebugSectionNames(HostFile& image) {
  std::vector<std::string> names;
  for (ImageSection& section : ImageSections(image)) {
    if (IsDebugSectionName(section.name)) names.push_back(std::move(section.name));
  }
  return names;
}

}  // namespace tef
