// A source and a sink over strings, for the codec's tests.
#ifndef TEF_TESTS_CODEC_STRING_STREAMS_H_
#define TEF_TESTS_CODEC_STRING_STREAMS_H_

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "codec/byte_stream.h"

namespace tef::testing {

// Hands out its string in order: Read returns fewer than n bytes only at the end, and 0 once
// everything is consumed.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string data) : data_(std::move(data)) {}
  std::size_t Read(char* buf, std::size_t n) override {
    // data_.size() - pos_ never underflows, because pos_ only grows by step and so never passes
    // the size.
    const std::size_t step = std::min(n, data_.size() - pos_);
    std::memcpy(buf, data_.data() + pos_, step);
    pos_ += step;
    return step;
  }
  std::size_t consumed() const { return pos_; }

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

// Appends each write to the public data string, which tests compare directly.
class StringSink : public ByteSink {
 public:
  void Write(const char* buf, std::size_t n) override { data.append(buf, n); }
  std::string data;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_CODEC_STRING_STREAMS_H_
