// The payload codec: LZMA streams in the "alone" format, over liblzma.
//
// A stream is a 13-byte header, then the compressed data (docs/formats.md,
// "Update package and trailer"):
//
//   offset 0, 1 byte   properties: (pb * 5 + lp) * 9 + lc
//   offset 1, 4 bytes  dictionary size
//   offset 5, 8 bytes  uncompressed size (all ones: unknown)
//
// Streams of this system always state their uncompressed size and carry no
// end marker; data after the stated size is not part of the stream.
#ifndef TEF_CODEC_LZMA_ALONE_H_
#define TEF_CODEC_LZMA_ALONE_H_

#include <cstdint>

#include "codec/byte_stream.h"
#include "messages/errors.h"

namespace tef {

inline constexpr int kAloneHeaderSize = 13;
inline constexpr int kAloneDictionaryOffset = 1;
inline constexpr int kAloneSizeOffset = 5;
// lc = 3, lp = 0, pb = 2.
inline constexpr std::uint8_t kAloneProperties = 0x5D;
inline constexpr std::uint32_t kAloneDictionarySize = 8u << 20;
static_assert(kAloneDictionaryOffset + 4 == kAloneSizeOffset);
static_assert(kAloneSizeOffset + 8 == kAloneHeaderSize);

// Texts of the codec's error objects (ZError, number 0).
inline constexpr char kCodecTooShort[] = "input .lzma file is too short";
inline constexpr char kCodecBadProperties[] = "Incorrect stream properties";
inline constexpr char kCodecDataError[] = "Error in data stream";

// Whether error is one of the codec's own: number 0 with one of the texts
// above (damaged compressed data, not a failing file).
bool IsCodecError(const ZError& error);

// Where a codec reports how far it got. Both values count bytes of the
// uncompressed data.
class CodecProgress {
 public:
  virtual ~CodecProgress() = default;
  // Called once, before any position: the uncompressed size.
  virtual void SetMaximum(std::uint64_t maximum) = 0;
  // Called after each block (about 1 MiB) and at the end.
  virtual void SetPosition(std::uint64_t position) = 0;
};

// Decodes one stream from in into out and returns the uncompressed size.
// Reads past the stream's end only as far as its buffer reaches and never
// uses those bytes. Memory use is bounded (two 1 MiB buffers and the
// dictionary, which may be at most 256 MiB); progress may be null.
//
// Raises ZError (number 0) with
//  - kCodecTooShort: the input ends inside the header;
//  - kCodecBadProperties: a properties byte outside the LZMA range, an
//    unknown uncompressed size, a dictionary over the limit;
//  - kCodecDataError: corrupt data, or data that ends before the stated
//    size.
// Errors of the source and the sink pass through unchanged.
std::uint64_t DecodeAlone(ByteSource& in, ByteSink& out, CodecProgress* progress);

// Encodes exactly size bytes of in into one stream on out: kAloneProperties,
// kAloneDictionarySize, the size in the header, no end marker. A source
// that ends early raises ZError (number 0). Progress counts the bytes
// consumed; it may be null.
void EncodeAlone(ByteSource& in, std::uint64_t size, ByteSink& out, CodecProgress* progress);

}  // namespace tef

#endif  // TEF_CODEC_LZMA_ALONE_H_
