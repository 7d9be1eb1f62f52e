/*
 * Tests WriteBehind, which passes writes on to a sink given at construction together with a count,
 * and CopyingSource, which copies the bytes it reads into a second sink. LimitedSink behaves like
 * a full disk, and Bytes builds repeatable byte patterns. The tests check that bytes arrive whole
 * and in order, that a sink failure is raised from later Write and Finish calls with nothing
 * written after it, and that destruction without Finish leaves only whole writes. They also check
 * that CopyRest copies the unread rest of the input.
 */
#include "codec/write_behind.h"

#include <gtest/gtest.h>

#include <string>

#include "codec/copying_source.h"
#include "messages/errors.h"
#include "tests/codec/string_streams.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

using testing::StringSink;
using testing::StringSource;

// Takes writes until it holds limit bytes, then fails every write, as a
// full disk does.
class LimitedSink : public ByteSink {
 public:
  explicit LimitedSink(std::size_t limit) : limit_(limit) {}
  void Write(const char* buf, std::size_t n) override {
    // The write that would pass the limit throws before appending anything. With limit 2500 and
    // 1000-byte blocks, two writes succeed and the third throws because it would make 3000.
    if (data.size() + n > limit_) throw ZError("disk full", 99);
    data.append(buf, n);
    ++writes;
  }
  std::string data;
  int writes = 0;

 private:
  std::size_t limit_;
};

std::string Bytes(std::size_t n, unsigned seed) {
  std::string bytes(n, '\0');
  // Byte i is (i*131 + seed) >> 3, cut to char; different seeds give different blocks.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + seed) >> 3);
  return bytes;
}

TEST(WriteBehindTest, WritesReachTheSinkWholeAndInOrder) {
  StringSink sink;
  std::string expected;
  {
    WriteBehind behind(sink, 2);
    for (unsigned i = 0; i < 200; ++i) {
      // Sizes are 1 + (i*7919) % 70000, so they range from 1 to 70000 bytes and vary between
      // writes.
      const std::string bytes = Bytes(1 + (i * 7919) % 70000, i);
      behind.Write(bytes.data(), bytes.size());
      expected += bytes;
    }
    behind.Finish();
  }
  EXPECT_TRUE(sink.data == expected);
}

TEST(WriteBehindTest, TheSinksFailureIsRaisedOnTheCallersThreadAndEndsTheWriting) {
  LimitedSink sink(2500);
  WriteBehind behind(sink, 4);
  const std::string block = Bytes(1000, 1);
  // Counts Write calls that returned; the sink's failure may surface on a later call, but the test
  // expects at least three to return.
  int accepted = 0;
  EXPECT_RAISES_TEXT(
      for (; accepted < 100; ++accepted) behind.Write(block.data(), block.size()), ZError,
      testing::kAnyNumber, "disk full");
  EXPECT_GE(accepted, 3);
  // After a Write has raised the failure, Finish raises it again.
  EXPECT_RAISES_TEXT(behind.Finish(), ZError, testing::kAnyNumber, "disk full");
  // Nothing was written after the write that failed.
  EXPECT_EQ(sink.writes, 2);
  EXPECT_TRUE(sink.data == block + block);
}

TEST(WriteBehindTest, DestroyedWithoutFinishDropsWhatItHolds) {
  StringSink sink;
  {
    WriteBehind behind(sink, 8);
    const std::string block = Bytes(100, 2);
    for (int i = 0; i < 8; ++i) behind.Write(block.data(), block.size());
  }
  // Whole writes only, and no more than were made.
  EXPECT_EQ(sink.data.size() % 100, 0u);
  EXPECT_LE(sink.data.size(), 800u);
}

TEST(CopyingSourceTest, CopiesWhatItReturnsAndTheRestOnRequest) {
  // 3,000,000 bytes are far more than the three reads consume, so a large rest remains for
  // CopyRest.
  const std::string input = Bytes(3'000'000, 3);
  StringSource in(input);
  StringSink copy;
  CopyingSource source(in, copy);
  char buf[4096];
  std::string returned;
  // Three reads of 4096 bytes take 12288 bytes, because StringSource fills the buffer whenever
  // enough input remains.
  for (int i = 0; i < 3; ++i) returned.append(buf, source.Read(buf, sizeof buf));
  EXPECT_TRUE(returned == input.substr(0, 3 * sizeof buf));
  EXPECT_TRUE(copy.data == returned);
  // Copies the unread input to the copy sink; after this, Read returns 0.
  source.CopyRest();
  EXPECT_TRUE(copy.data == input);
  EXPECT_EQ(source.Read(buf, sizeof buf), 0u);
}

}  // namespace
}  // namespace tef
