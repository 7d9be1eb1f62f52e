/*
 * Tests the standalone LZMA container. Encode and Decode wrap EncodeAlone and DecodeAlone over
 * in-memory string streams, and MixedData supplies input that mixes text, zero runs and
 * pseudo-random bytes. The tests check the fixed header fields, round trips at several sizes, and
 * the order of progress events. They also check that bytes past the stated size are ignored, that
 * each kind of damaged stream gets its own error text, and that sink and source failures come out
 * as ZError.
 */
#include "codec/lzma_alone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "messages/errors.h"
#include "tests/codec/string_streams.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

using testing::StringSink;
using testing::StringSource;

// Keeps every progress callback in call order as a pair, 'M' with the maximum or 'P' with the
// position, so a test can check the whole sequence.
class RecordingProgress : public CodecProgress {
 public:
  void SetMaximum(std::uint64_t maximum) override { events.push_back({'M', maximum}); }
  void SetPosition(std::uint64_t position) override { events.push_back({'P', position}); }
  std::vector<std::pair<char, std::uint64_t>> events;
};

std::string Encode(const std::string& data) {
  StringSource in(data);
  StringSink out;
  EncodeAlone(in, data.size(), out, nullptr);
  return out.data;
}

// Besides returning the output, checks that the size DecodeAlone returns equals the bytes the sink
// received; progress may be null.
std::string Decode(const std::string& stream, RecordingProgress* progress = nullptr) {
  StringSource in(stream);
  StringSink out;
  const std::uint64_t size = DecodeAlone(in, out, progress);
  EXPECT_EQ(size, out.data.size());
  return out.data;
}

// Text, a run of one byte, and random bytes: the kinds of data an archive
// holds.
std::string MixedData(std::size_t n) {
  std::string data;
  // A fixed seed gives the same bytes on every run, so a failing size can be reproduced.
  std::mt19937 random(7);
  while (data.size() < n) {
    // Each pass adds a text line carrying the current length, 300 zero bytes and 500 random bytes,
    // repeating until at least n bytes exist; resize then trims to exactly n, so n=0 gives an
    // empty string.
    data += "Обновление программного комплекса, строка " + std::to_string(data.size()) + "\r\n";
    data.append(300, '\0');
    for (int i = 0; i < 500; ++i) data += static_cast<char>(random());
  }
  data.resize(n);
  return data;
}

TEST(LzmaAloneTest, RoundTripsAndStatesTheSizeInTheHeader) {
  // Sizes are 0, 1, 10000 and 2 MiB + 3 = 2097155, the last spanning several MiB of input.
  for (std::size_t n :
       {std::size_t{0}, std::size_t{1}, std::size_t{10000}, (std::size_t{1} << 20) * 2 + 3}) {
    const std::string data = MixedData(n);
    const std::string stream = Encode(data);
    ASSERT_GE(stream.size(), 13u) << n;
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), kAloneProperties) << n;
    std::uint32_t dictionary;
    // The dictionary size is read from bytes 1 to 4 in the host's byte order.
    std::memcpy(&dictionary, stream.data() + 1, 4);
    EXPECT_EQ(dictionary, kAloneDictionarySize) << n;
    std::uint64_t size;
    // The 8-byte size at kAloneSizeOffset must equal n, including 0 for empty input.
    std::memcpy(&size, stream.data() + kAloneSizeOffset, 8);
    EXPECT_EQ(size, n);
    EXPECT_EQ(Decode(stream), data) << n;
  }
}

// 3 MiB + 17 = 3145745 bytes, so decoding reports positions more than once before the end.
TEST(LzmaAloneTest, ReportsTheMaximumFirstAndEndsAtIt) {
  const std::string data = MixedData((std::size_t{1} << 20) * 3 + 17);
  RecordingProgress progress;
  Decode(Encode(data), &progress);
  ASSERT_GE(progress.events.size(), 2u);
  EXPECT_EQ(progress.events.front(), std::make_pair('M', std::uint64_t{data.size()}));
  EXPECT_EQ(progress.events.back(), std::make_pair('P', std::uint64_t{data.size()}));
  EXPECT_EQ(std::count_if(progress.events.begin(), progress.events.end(),
                          [](const auto& e) { return e.first == 'M'; }),
            1);
  // The front is the only 'M', so every later pair is a 'P' and the check reduces to positions
  // never decreasing.
  EXPECT_TRUE(std::is_sorted(progress.events.begin() + 1, progress.events.end()));
}

TEST(LzmaAloneTest, StopsAtTheStatedSizeAndIgnoresWhatFollows) {
  const std::string data = MixedData(50000);
  // Sixteen 0x5A bytes after a complete stream must not reach the output.
  const std::string trailer(16, '\x5A');
  EXPECT_EQ(Decode(Encode(data) + trailer), data);
}

TEST(LzmaAloneTest, RefusesDamagedStreamsWithTheirTexts) {
  const std::string good = Encode(MixedData(200000));
  // Returns a copy of the good stream with one byte replaced.
  auto with = [&](std::size_t at, char byte) {
    std::string s = good;
    s[at] = byte;
    return s;
  };
  std::string unknown_size = good;
  // All eight size bytes become 0xFF, a size this decoder refuses as bad properties.
  std::fill(unknown_size.begin() + kAloneSizeOffset, unknown_size.begin() + 13, '\xFF');
  // Each case pairs a damaged stream with the text its ZError must carry.
  const struct {
    const char* name;
    std::string stream;
    const char* text;
  } cases[] = {
      {"empty", "", kCodecTooShort},
      {"4 bytes", good.substr(0, 4), kCodecTooShort},
      {"header cut", good.substr(0, 12), kCodecTooShort},
      {"properties byte 225", with(0, '\xE1'), kCodecBadProperties},
      {"unknown size", unknown_size, kCodecBadProperties},
      {"4 GiB dictionary", with(4, '\xFF'), kCodecBadProperties},
      {"range coder start byte", with(13, '\x01'), kCodecDataError},
      {"data cut in half", good.substr(0, good.size() / 2), kCodecDataError},
      {"data cut by one byte", good.substr(0, good.size() - 1), kCodecDataError},
      {"header only", good.substr(0, 13), kCodecDataError},
  };
  // Every case must raise ZError with number 0; 12 bytes fail as too short, while the 13-byte
  // header alone passes that check and fails as a data error.
  for (const auto& c : cases) EXPECT_RAISES_TEXT(Decode(c.stream), ZError, 0, c.text) << c.name;
}

TEST(LzmaAloneTest, SinkErrorsPassThrough) {
  class FullSink : public ByteSink {
   public:
    // Every write throws number 99, and the test expects DecodeAlone to pass that number through
    // unchanged.
    void Write(const char*, std::size_t) override { throw ZError("disk full", 99); }
  } sink;
  StringSource in(Encode(MixedData(1000)));
  EXPECT_RAISES(DecodeAlone(in, sink, nullptr), ZError, 99);
}

TEST(LzmaAloneTest, EncoderRefusesASourceShorterThanTheSize) {
  StringSource in("abc");
  StringSink out;
  // The source holds 3 bytes but 4 are stated, and any error number is accepted.
  EXPECT_RAISES(EncodeAlone(in, 4, out, nullptr), ZError, testing::kAnyNumber);
}

}  // namespace
}  // namespace tef
