// What the alone decoder and encoder share: a liblzma stream owned by a
// smart pointer, the block size they move bytes in, and reading a source
// until a buffer is full.
#ifndef TEF_CODEC_LZMA_STREAM_H_
#define TEF_CODEC_LZMA_STREAM_H_

#include <lzma.h>

#include <cstddef>
#include <memory>

#include "codec/lzma_alone.h"
#include "messages/errors.h"

namespace tef::lzma_stream_kit {

inline constexpr std::size_t kBlockSize = std::size_t{1} << 20;

[[noreturn]] inline void Raise(const char* text) { throw ZError(text, 0); }

// Reads until buf is full or the source ends; returns the bytes read.
inline std::size_t ReadFull(ByteSource& in, char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const std::size_t step = in.Read(buf + got, n - got);
    if (step == 0) break;
    got += step;
  }
  return got;
}

struct StreamDeleter {
  void operator()(lzma_stream* stream) const {
    lzma_end(stream);
    delete stream;
  }
};
using Stream = std::unique_ptr<lzma_stream, StreamDeleter>;

inline Stream NewStream() { return Stream(new lzma_stream(LZMA_STREAM_INIT)); }

}  // namespace tef::lzma_stream_kit

#endif  // TEF_CODEC_LZMA_STREAM_H_
