// The export table reader, on small images built here. Every image is
// copied into a buffer of exactly its size, so a read past the end is a
// fault the address sanitizer reports.
#include "update/search_pe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/byte_order.h"

namespace tef {
namespace {

constexpr std::size_t kPe = 0x80;
constexpr std::size_t kOptional = kPe + 4 + 20;
constexpr std::size_t kExport = 0x200;
constexpr std::size_t kTable = 0x240;
constexpr std::size_t kImageSize = 0x300;

void Put16(std::vector<char>* image, std::size_t at, std::uint16_t value) {
  StoreLe16(image->data() + at, value);
}

void Put32(std::vector<char>* image, std::size_t at, std::uint32_t value) {
  StoreLe32(image->data() + at, value);
}

struct Layout {
  bool pe64 = false;
  std::size_t dir_count_field() const { return kOptional + (pe64 ? 108 : 92); }
  std::size_t export_entry() const { return dir_count_field() + 4; }
};

// An image with three exported functions at 0x280, 0x290 and 0x2A0 and an
// ordinal base of 5 (which the reader does not apply).
std::vector<char> MakeImage(Layout layout) {
  std::vector<char> image(kImageSize, 0);
  image[0] = 'M';
  image[1] = 'Z';
  Put32(&image, 0x3C, kPe);
  image[kPe] = 'P';
  image[kPe + 1] = 'E';
  Put16(&image, kPe + 4 + 16, layout.pe64 ? 240 : 224);  // optional header size
  Put16(&image, kOptional, layout.pe64 ? 0x20B : 0x10B);
  Put32(&image, layout.dir_count_field(), 16);
  Put32(&image, layout.export_entry(), kExport);
  Put32(&image, layout.export_entry() + 4, 0x40);
  Put32(&image, kExport + 16, 5);  // ordinal base
  Put32(&image, kExport + 20, 3);  // number of functions
  Put32(&image, kExport + 28, kTable);
  for (std::uint32_t i = 0; i < 3; ++i) Put32(&image, kTable + 4 * i, 0x280 + 0x10 * i);
  return image;
}

const void* Lookup(const std::vector<char>& image, unsigned ordinal) {
  return GetK32ProcAddress(image.data(), image.size(), ordinal);
}

TEST(SearchPeTest, FindsEachOrdinalThroughTheFunctionTable) {
  for (bool pe64 : {false, true}) {
    const std::vector<char> image = MakeImage({pe64});
    for (unsigned ordinal = 1; ordinal <= 3; ++ordinal) {
      EXPECT_EQ(Lookup(image, ordinal), image.data() + 0x280 + 0x10 * (ordinal - 1))
          << "pe64 " << pe64 << " ordinal " << ordinal;
    }
    EXPECT_EQ(Lookup(image, 0), nullptr) << "pe64 " << pe64;
    EXPECT_EQ(Lookup(image, 4), nullptr) << "pe64 " << pe64;
  }
}

TEST(SearchPeTest, RefusesDamagedImages) {
  const Layout layout;
  const struct {
    const char* what;
    std::function<void(std::vector<char>*)> damage;
  } cases[] = {
      {"no MZ", [](std::vector<char>* i) { (*i)[1] = 'X'; }},
      {"no PE", [](std::vector<char>* i) { (*i)[kPe + 1] = 'X'; }},
      {"PE not followed by zeros", [](std::vector<char>* i) { (*i)[kPe + 2] = 1; }},
      {"header offset past the end", [](std::vector<char>* i) { Put32(i, 0x3C, 0xFFFFFFFE); }},
      {"unknown optional header", [](std::vector<char>* i) { Put16(i, kOptional, 0x107); }},
      {"optional header too short for the export entry",
       [](std::vector<char>* i) { Put16(i, kPe + 4 + 16, 96); }},
      {"no data directories",
       [layout](std::vector<char>* i) { Put32(i, layout.dir_count_field(), 0); }},
      {"no export directory",
       [layout](std::vector<char>* i) { Put32(i, layout.export_entry(), 0); }},
      {"export directory past the end",
       [layout](std::vector<char>* i) { Put32(i, layout.export_entry(), 0xFFFFFFF0); }},
      {"function table past the end",
       [](std::vector<char>* i) { Put32(i, kExport + 28, 0xFFFFFFFC); }},
      {"empty entry", [](std::vector<char>* i) { Put32(i, kTable, 0); }},
      {"entry past the end", [](std::vector<char>* i) { Put32(i, kTable, kImageSize); }},
  };
  for (const auto& c : cases) {
    std::vector<char> image = MakeImage(layout);
    c.damage(&image);
    EXPECT_EQ(Lookup(image, 1), nullptr) << c.what;
  }
}

TEST(SearchPeTest, CountBeyondTheImageDoesNotLeadOutOfIt) {
  std::vector<char> image = MakeImage({});
  Put32(&image, kExport + 20, 0xFFFFFFFF);
  EXPECT_EQ(Lookup(image, 1), image.data() + 0x280);
  for (unsigned ordinal : {0x30u, 0x40000000u, 0x40000001u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Lookup(image, ordinal), nullptr) << ordinal;
  }
}

TEST(SearchPeTest, ImageCutShortIsNeverReadBeyondItsSize) {
  const std::vector<char> whole = MakeImage({});
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const std::vector<char> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    // The first function lies at 0x280: only an image reaching past it can
    // give its address.
    const void* found = GetK32ProcAddress(cut.data(), size, 1);
    EXPECT_EQ(found, size > 0x280 ? cut.data() + 0x280 : nullptr) << "size " << size;
  }
  EXPECT_EQ(GetK32ProcAddress(nullptr, 1000, 1), nullptr);
}

}  // namespace
}  // namespace tef
