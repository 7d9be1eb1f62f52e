// The two ends a codec streams between: a source of bytes and a sink for
// them. Implementations raise the library's error objects on failure, so a
// codec never sees a failure value.
#ifndef TEF_CODEC_BYTE_STREAM_H_
#define TEF_CODEC_BYTE_STREAM_H_

#include <cstddef>

namespace tef {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes into buf; fewer only at the end of the data (0
  // there).
  virtual std::size_t Read(char* buf, std::size_t n) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes all n bytes.
  virtual void Write(const char* buf, std::size_t n) = 0;
};

}  // namespace tef

#endif  // TEF_CODEC_BYTE_STREAM_H_
