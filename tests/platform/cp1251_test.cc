#include "platform/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace tef {
namespace {

// The code page must agree with the C library's WINDOWS-1251 for every byte
// it defines; 0x98, which it leaves undefined, must survive a round trip.
TEST(Cp1251Test, TableAgreesWithIconvForEveryByte) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int byte = 0; byte < 256; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    const std::string ours = Cp1251ToUtf8(std::string(1, static_cast<char>(byte)));
    std::string back;
    EXPECT_TRUE(Utf8ToCp1251(ours, &back)) << "byte " << byte;
    EXPECT_EQ(back, std::string(1, static_cast<char>(byte))) << "byte " << byte;
    if (byte == 0x98) {
      EXPECT_EQ(done, static_cast<std::size_t>(-1)) << "iconv now defines 0x98";
      continue;
    }
    ASSERT_NE(done, static_cast<std::size_t>(-1)) << "iconv rejects byte " << byte;
    EXPECT_EQ(ours, std::string(out, out_ptr)) << "byte " << byte;
  }
  iconv_close(cd);
}

TEST(Cp1251Test, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"日本", "??"},
      {"a\xff"
       "b",
       "a?b"},             // malformed byte
      {"\xc0\xaf", "??"},  // overlong "/"
      {"€ ы", "\x88 \xfb"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Utf8ToCp1251(c.utf8, &out), c.expected.find('?') == std::string::npos) << c.utf8;
    EXPECT_EQ(out, c.expected) << c.utf8;
  }
}

TEST(Cp1251Test, CaseRule) {
  struct Case {
    const char* lower;
    const char* upper;
  };
  // The program's own rule: і and І both go to the Latin letters, ё and ґ
  // stay as they are.
  const Case cases[] = {
      {"abz", "ABZ"}, {"абвэюя", "АБВЭЮЯ"}, {"єї", "ЄЇ"}, {"ё", "ё"}, {"ґ", "ґ"}, {"1_.", "1_."},
  };
  for (const Case& c : cases) {
    std::string lower;
    Utf8ToCp1251(c.lower, &lower);
    std::string upper;
    Utf8ToCp1251(c.upper, &upper);
    std::string converted;
    for (char ch : lower)
      converted += static_cast<char>(Cp1251Upper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(converted, upper) << c.lower;
  }
  EXPECT_EQ(Cp1251Upper(0xB3), 'I');  // і
  EXPECT_EQ(Cp1251Upper(0xB2), 'I');  // І
  EXPECT_EQ(Cp1251Lower(0xB2), 'i');
  EXPECT_EQ(Cp1251Lower(0xAF), 0xBF);  // Ї → ї
}

TEST(Cp1251Test, LiteralIsConvertedAtCompileTime) {
  using namespace tef::literals;
  EXPECT_EQ(std::string("Ждите!"_w), "\xc6\xe4\xe8\xf2\xe5!");
  static_assert("я"_w[0] == '\xff');
}

}  // namespace
}  // namespace tef
