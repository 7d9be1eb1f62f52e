// Finding the debug sections of an updater image: on the images this build
// makes, on small crafted ELF files and their damaged forms, and in
// tefpack's warning.
#include "package/image_sections.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "package/host_file.h"
#include "platform/byte_order.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using Names = std::vector<std::string>;
using ::tef::DebugSectionNames;
using ::tef::testing::TempDir;

Names NamesOf(const std::string& host_path) {
  HostFile in(host_path, HostFile::Mode::kRead);
  return DebugSectionNames(in);
}

// Writes over the one file "image" in dir, so each call replaces the previous case's file before
// its names are read.
Names NamesOfBytes(const TempDir& dir, const std::string& bytes) {
  dir.WriteFile("image", bytes);
  return NamesOf(dir.host("image"));
}

// The debug sections readelf lists, in its order (the table's).
Names ReadelfDebugSections(const std::string& image) {
  // readelf -S lists the section headers and -W keeps each on one line; the path is quoted for the
  // shell, so it must not contain a quote.
  FILE* pipe = popen((std::string(READELF_PATH) + " -SW '" + image + "'").c_str(), "r");
  // A name that no expected list holds, so the comparison fails rather than matching an empty
  // list.
  if (pipe == nullptr) return {"(readelf did not run)"};
  Names names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const std::string text(line);
    const std::size_t bracket = text.find("] ");
    // Only table rows begin with two spaces and a bracket, as in "  [ 1] .text PROGBITS"; the name
    // is the first word after "] ", which also skips the padded index of rows below 10.
    if (text.find("  [") != 0 || bracket == std::string::npos) continue;
    const std::size_t start = text.find_first_not_of(' ', bracket + 1);
    const std::string name = text.substr(start, text.find(' ', start) - start);
    if (name.starts_with(".debug_") || name.starts_with(".zdebug_")) names.push_back(name);
  }
  pclose(pipe);
  return names;
}

// Where the fields of a little-endian ELF file stand, per class: the ELF
// generic ABI's numbers, written out so that the reader's own (taken from
// <elf.h>) are checked against them.
struct Layout {
  bool wide;
  // Offsets of e_shoff, e_shentsize, e_shnum and e_shstrndx in the file header, then the size of
  // one section header and the offsets of sh_offset and sh_size within it.
  std::size_t header_size, shoff_at, shentsize_at, shnum_at, shstrndx_at;
  std::size_t entry_size, sh_offset_at, sh_size_at;
};
// A 32-bit header is 52 bytes with e_shoff at 0x20, and each 40-byte section header holds
// sh_offset at 0x10; the 64-bit class widens both.
constexpr Layout kElf32{false, 52, 0x20, 0x2E, 0x30, 0x32, 40, 0x10, 0x14};
constexpr Layout kElf64{true, 64, 0x28, 0x3A, 0x3C, 0x3E, 64, 0x18, 0x20};

// Writes an address-sized field: 8 bytes for a 64-bit layout, otherwise the low 32 bits of value,
// so a larger value is cut short in a 32-bit file.
void PutOffset(const Layout& layout, std::string* bytes, std::size_t at, std::uint64_t value) {
  if (layout.wide) {
    StoreLe64(bytes->data() + at, value);
  } else {
    StoreLe32(bytes->data() + at, static_cast<std::uint32_t>(value));
  }
}

// A small ELF file: the file header, the section name table, then the
// section header table: the null section, one section per name, and last
// the name table's own section.
struct CraftedElf {
  CraftedElf(const Layout& layout, const Names& section_names) : layout(layout) {
    // Offset 0 of the name table is the empty name, used by the null section; name_at[i] is where
    // the i-th given name starts.
    std::string name_table(1, '\0');
    std::vector<std::size_t> name_at;
    for (const std::string& name : section_names) {
      name_at.push_back(name_table.size());
      name_table += name + '\0';
    }
    name_at.push_back(name_table.size());
    name_table += std::string(".shstrtab") + '\0';

    bytes.assign(layout.header_size, '\0');
    bytes.replace(0, 4, "\x7F" "ELF");
    bytes[4] = layout.wide ? 2 : 1;
    bytes[5] = 1;  // little-endian
    bytes[6] = 1;  // version
    // The name table sits directly after the header, at header_size, and the section header table
    // follows it with no padding.
    bytes += name_table;
    table_at = bytes.size();
    // The null section, one per name and .shstrtab: with kCraftedNames that is 7 entries, and
    // e_shstrndx becomes 6.
    const std::size_t count = section_names.size() + 2;
    PutOffset(layout, &bytes, layout.shoff_at, table_at);
    StoreLe16(bytes.data() + layout.shentsize_at, static_cast<std::uint16_t>(layout.entry_size));
    StoreLe16(bytes.data() + layout.shnum_at, static_cast<std::uint16_t>(count));
    StoreLe16(bytes.data() + layout.shstrndx_at, static_cast<std::uint16_t>(count - 1));
    // Entries start all zero, so the null section needs no writes and the others get only sh_name,
    // at offset 0 of the entry.
    bytes.append(layout.entry_size * count, '\0');
    for (std::size_t i = 1; i < count; ++i) {
      // Entry i takes name_at[i - 1], since index 0 is the null section.
      StoreLe32(bytes.data() + EntryAt(i), static_cast<std::uint32_t>(name_at[i - 1]));
    }
    names_entry_at = EntryAt(count - 1);
    // Only the name table's own entry gets an offset and a size; the other sections hold no data.
    PutOffset(layout, &bytes, names_entry_at + layout.sh_offset_at, layout.header_size);
    PutOffset(layout, &bytes, names_entry_at + layout.sh_size_at, name_table.size());
  }

  std::size_t EntryAt(std::size_t index) const { return table_at + index * layout.entry_size; }

  Layout layout;
  std::string bytes;
  std::size_t table_at;
  // The .shstrtab entry, which the damage cases use to change the name table's offset and size.
  std::size_t names_entry_at;
};

// .debugging shares the .debug start but not .debug_, and .gnu_debuglink has debug only inside its
// name, so both must be passed over.
const Names kCraftedNames = {".text", ".debug_info", ".gnu_debuglink", ".debugging",
                             ".zdebug_line"};
const Names kCraftedDebugNames = {".debug_info", ".zdebug_line"};

TEST(ImageSectionsTest, AgreesWithReadelfOnTheImagesOfThisBuild) {
  for (const char* image : {TEF_IMAGE, TEF_RELEASE_IMAGE}) {
    EXPECT_EQ(NamesOf(image), ReadelfDebugSections(image)) << image;
  }
  // Beyond agreeing with readelf, the release image must carry no debug sections at all.
  EXPECT_EQ(NamesOf(TEF_RELEASE_IMAGE), Names{});
}

TEST(ImageSectionsTest, FindsDebugSectionsOfBothClasses) {
  TempDir dir;
  for (const Layout& layout : {kElf32, kElf64}) {
    const CraftedElf elf(layout, kCraftedNames);
    EXPECT_EQ(NamesOfBytes(dir, elf.bytes), kCraftedDebugNames) << "64-bit: " << layout.wide;
    // readelf agreeing on the crafted file checks the Layout numbers and CraftedElf themselves,
    // not only the reader.
    EXPECT_EQ(ReadelfDebugSections(dir.host("image")), kCraftedDebugNames) << layout.wide;
  }
}

TEST(ImageSectionsTest, ACutImageHasNone) {
  TempDir dir;
  for (const Layout& layout : {kElf32, kElf64}) {
    const CraftedElf elf(layout, kCraftedNames);
    // Every prefix shorter than the whole file, starting from empty, cuts into the header, the
    // name table or the section header table, and each must give no names at all rather than part
    // of the list.
    for (std::size_t size = 0; size < elf.bytes.size(); ++size) {
      EXPECT_EQ(NamesOfBytes(dir, elf.bytes.substr(0, size)), Names{})
          << "64-bit: " << layout.wide << ", cut to " << size;
    }
  }
}

TEST(ImageSectionsTest, ADamagedHeaderOrTableGivesNone) {
  const struct {
    const char* what;
    std::function<void(CraftedElf&)> damage;
  } cases[] = {
      {"no ELF magic", [](CraftedElf& e) { e.bytes[1] = 'X'; }},
      {"big-endian", [](CraftedElf& e) { e.bytes[5] = 2; }},
      {"unknown class", [](CraftedElf& e) { e.bytes[4] = 3; }},
      {"table at the end of the file",
       [](CraftedElf& e) { PutOffset(e.layout, &e.bytes, e.layout.shoff_at, e.bytes.size()); }},
      {"table offset that wraps",
       [](CraftedElf& e) { PutOffset(e.layout, &e.bytes, e.layout.shoff_at, ~std::uint64_t{0}); }},
      {"one section more than the file holds",
       [](CraftedElf& e) {
         // The count read back and raised by one, so the table claims an entry past the file's
         // end.
         char* count = e.bytes.data() + e.layout.shnum_at;
         StoreLe16(count, static_cast<std::uint16_t>(LoadLe16(count) + 1));
       }},
      {"largest count and entry size",
       [](CraftedElf& e) {
         // 65535 entries of 65535 bytes each make a table of 4294836225 bytes, far past the file.
         StoreLe16(e.bytes.data() + e.layout.shnum_at, 0xFFFF);
         StoreLe16(e.bytes.data() + e.layout.shentsize_at, 0xFFFF);
       }},
      {"entries shorter than a section header",
       [](CraftedElf& e) {
         StoreLe16(e.bytes.data() + e.layout.shentsize_at,
                   static_cast<std::uint16_t>(e.layout.entry_size - 1));
       }},
      {"count 0 (extended numbering)",
       [](CraftedElf& e) { StoreLe16(e.bytes.data() + e.layout.shnum_at, 0); }},
      {"name section index past the table",
       [](CraftedElf& e) {
         // e_shstrndx set equal to the count, one past the last valid index.
         StoreLe16(e.bytes.data() + e.layout.shstrndx_at,
                   LoadLe16(e.bytes.data() + e.layout.shnum_at));
       }},
      {"name table at the end of the file",
       [](CraftedElf& e) {
         PutOffset(e.layout, &e.bytes, e.names_entry_at + e.layout.sh_offset_at, e.bytes.size());
       }},
      {"name table longer than the file",
       [](CraftedElf& e) {
         // sh_size equal to the whole file's length, which, counted from header_size, runs past
         // the end.
         PutOffset(e.layout, &e.bytes, e.names_entry_at + e.layout.sh_size_at, e.bytes.size());
       }},
      {"name table offset that wraps",
       [](CraftedElf& e) {
         // The largest offset each class can hold, so offset plus size wraps in that width.
         PutOffset(e.layout, &e.bytes, e.names_entry_at + e.layout.sh_offset_at,
                   e.layout.wide ? ~std::uint64_t{0} : 0xFFFFFFFF);
       }},
  };
  TempDir dir;
  for (const Layout& layout : {kElf32, kElf64}) {
    // Each case damages a freshly built file, so one fault is present at a time.
    for (const auto& c : cases) {
      CraftedElf elf(layout, kCraftedNames);
      c.damage(elf);
      EXPECT_EQ(NamesOfBytes(dir, elf.bytes), Names{}) << c.what << ", 64-bit: " << layout.wide;
    }
  }
}

TEST(ImageSectionsTest, PassesOverANameOutsideTheNameTable) {
  TempDir dir;
  const Names names = {".debug_info", ".debug_line"};
  CraftedElf beyond(kElf64, names);
  // Entry 2 is .debug_line: its name offset now lies far beyond the name table, and only that
  // section is passed over while .debug_info is still found.
  StoreLe32(beyond.bytes.data() + beyond.EntryAt(2), 0xFFFFFFF0);
  EXPECT_EQ(NamesOfBytes(dir, beyond.bytes), Names{".debug_info"});

  // The table now ends inside ".debug_line", which has no end.
  CraftedElf unended(kElf64, names);
  // 17 bytes: the leading null, ".debug_info" with its null (12), and the first 4 bytes of
  // ".debug_line".
  PutOffset(kElf64, &unended.bytes, unended.names_entry_at + kElf64.sh_size_at,
            1 + sizeof ".debug_info" + 4);
  EXPECT_EQ(NamesOfBytes(dir, unended.bytes), Names{".debug_info"});
}

TEST(ImageSectionsTest, GarbageHasNone) {
  TempDir dir;
  // A fixed seed gives the same 200 cases on every run, so a failing case number can be rerun.
  std::mt19937 random(11);
  for (int i = 0; i < 200; ++i) {
    std::string bytes(random() % 300, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // Half of them pass the magic and the header's class and byte order.
    if (i % 2 == 0 && bytes.size() >= 6) bytes.replace(0, 6, "\x7F" "ELF\x02\x01");
    EXPECT_EQ(NamesOfBytes(dir, bytes), Names{}) << "case " << i;
  }
}

// tefpack build warns of an image with debug sections in one line on
// stderr, and builds the package all the same.
TEST(ImageSectionsTest, TefpackBuildWarnsOfDebugSections) {
  TempDir dir;
  dir.WriteFile("tree/set1/EXE/a.exe", "one");
  dir.WriteFile("crafted", CraftedElf(kElf64, kCraftedNames).bytes);
  // Starts with the ELF magic but holds no valid header after it, so it must draw no warning.
  dir.WriteFile("not-elf", "\x7F" "ELF updater image");
  const struct {
    std::string image;
    bool warns;
  } cases[] = {
      {dir.host("crafted"), true},
      {TEF_RELEASE_IMAGE, false},
      {dir.host("not-elf"), false},
  };
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(::tef::testing::RunTefpack("build '" + dir.host("tree") + "' --image '" + c.image +
                                             "' -o '" + dir.host("package") + "'",
                                         &output),
              0)
        << output;
    const std::string warning =
        "tefpack: warning: " + c.image + " carries 2 debug sections (.debug_info, ...)";
    EXPECT_EQ(output.find(warning) != std::string::npos, c.warns) << output;
    // No other warning may appear either, so an image with no debug sections prints no warning
    // text at all.
    EXPECT_EQ(output.find("warning") != std::string::npos, c.warns) << output;
    EXPECT_EQ(::tef::testing::RunTefpack("verify '" + dir.host("package") + "'"), 0) << c.image;
  }
}

}  // namespace
}  // namespace tef
