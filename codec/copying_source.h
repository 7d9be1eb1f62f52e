// CopyingSource: a source that passes every byte it reads on to a sink as
// well, so that one read of the input both feeds a decoder and copies it.
#ifndef TEF_CODEC_COPYING_SOURCE_H_
#define TEF_CODEC_COPYING_SOURCE_H_

#include <cstddef>

#include "codec/byte_stream.h"

namespace tef {

class CopyingSource : public ByteSource {
 public:
  // Both must outlive this object.
  CopyingSource(ByteSource& in, ByteSink& copy) : in_(in), copy_(copy) {}

  // Reads from in and writes the bytes read to the copy before returning
  // them. Failures of either pass through.
  std::size_t Read(char* buf, std::size_t n) override;
  // Copies the rest of in, to its end, without returning it: a reader that
  // stopped early (a decoder at its stream's end) leaves a whole copy.
  void CopyRest();

 private:
  ByteSource& in_;
  ByteSink& copy_;
};

}  // namespace tef

#endif  // TEF_CODEC_COPYING_SOURCE_H_
