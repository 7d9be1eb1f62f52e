#include "recfile/alias_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/recfile/alias_test_util.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

using ::tef::testing::AliasBody;
using ::tef::testing::AliasEnd;
using ::tef::testing::AliasFileBytes;
using ::tef::testing::AliasRecord;
using ::tef::testing::Raises;

// Reads bytes from a heap block of exactly their size, so that a read past
// the end is one the address sanitizer sees.
std::vector<std::string> Read(const std::string& bytes) {
  const std::unique_ptr<char[]> block(new char[bytes.size() ? bytes.size() : 1]);
  std::memcpy(block.get(), bytes.data(), bytes.size());
  std::vector<std::string> bodies;
  for (std::string_view body : ReadAliasRecords({block.get(), bytes.size()}, "als")) {
    bodies.emplace_back(body);
  }
  return bodies;
}

std::string Hex(const std::string& bytes) {
  std::string text;
  char digits[4];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", c);
    text += digits;
  }
  return text;
}

TEST(AliasFileTest, EveryRecordBeforeTheEndIsAnAlias) {
  const std::string cfg = AliasBody("CFG", "C:\\PRODUCT\\CFG\\");
  // Deleted, typed, layout and lone-bit-13 words all count; a word with bits
  // 14 and 13 ends the records whatever else it holds or its length says.
  std::string file = "ALS1" + AliasRecord(cfg, 0x8001) + AliasRecord("", 0x4005) +
                     AliasRecord("X", 0x0000) + AliasRecord("Y", 0x2000);
  file += std::string("\x00\xE0\x00\x00", 4) + AliasRecord("after end");
  EXPECT_EQ(Read(file), (std::vector<std::string>{cfg, "", "X", "Y"}));
}

TEST(AliasFileTest, ProductEndRecordEndsTheSequence) {
  EXPECT_EQ(Read(AliasFileBytes({"A", "B"}) + "trailing bytes"),
            (std::vector<std::string>{"A", "B"}));
}

struct RefusedFile {
  const char* what;
  std::string bytes;
  std::uint32_t code;
};

TEST(AliasFileTest, RefusesEmptyAndDamagedFiles) {
  const std::string good = AliasFileBytes({AliasBody("CFG", "C:\\P"), AliasBody("LOG", "D:\\")});
  std::string longer_body = good;
  longer_body[4 + kTwLenOffset] += 1;  // the first body swallows a byte of the next header
  const std::vector<RefusedFile> cases = {
      {"empty file", "", kAliasNoRecordsCode},
      {"end record first", "ALS1" + AliasEnd(), kAliasNoRecordsCode},
      {"cut inside the header", "AL", kAliasDamagedCode},
      {"header only", "ALS1", kAliasDamagedCode},
      {"no end record", "ALS1" + AliasRecord("A"), kAliasDamagedCode},
      {"end record cut short", "ALS1" + AliasRecord("A") + AliasEnd().substr(0, 2),
       kAliasDamagedCode},
      {"length past the end", "ALS1" + std::string("\x01\x00\xFF\xFF", 4) + "ABC",
       kAliasDamagedCode},
      {"length one too long", longer_body, kAliasDamagedCode},
  };
  for (const RefusedFile& c : cases) {
    EXPECT_TRUE(Raises<TZExcept>([&] { Read(c.bytes); }, c.code, "als"))
        << c.what << ": " << Hex(c.bytes);
  }
}

TEST(AliasFileTest, EveryCutOfAGoodFileIsDamaged) {
  const std::string good = AliasFileBytes({AliasBody("CFG", "C:\\P"), "NOPATH"});
  for (std::size_t size = 1; size < good.size(); ++size) {
    EXPECT_TRUE(Raises<TZExcept>([&] { Read(good.substr(0, size)); }, kAliasDamagedCode, "als"))
        << "size " << size;
  }
}

}  // namespace
}  // namespace tef
