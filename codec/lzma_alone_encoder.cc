// The "alone" encoder over liblzma's raw LZMA1EXT encoder (liblzma 5.3 or
// later), which lets the header state the size.
#include <lzma.h>

#include <memory>

#include "codec/lzma_alone.h"
#include "codec/lzma_stream.h"
#include "platform/byte_order.h"

namespace tef {

using lzma_stream_kit::kBlockSize;
using lzma_stream_kit::NewStream;
using lzma_stream_kit::Raise;
using lzma_stream_kit::ReadFull;
using lzma_stream_kit::Stream;

// Writes the 13-byte header itself and then only the raw encoder's output, so the header fields
// and the encoder options set here must agree.
void EncodeAlone(ByteSource& in, std::uint64_t size, ByteSink& out, CodecProgress* progress) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT)) throw std::bad_alloc();
  options.dict_size = kAloneDictionarySize;
  // These match kAloneProperties: (pb * 5 + lp) * 9 + lc = (2 * 5 + 0) * 9 + 3 = 93 = 0x5D.
  options.lc = 3;
  options.lp = 0;
  options.pb = 2;
  options.ext_flags = 0;  // no end marker: the header states the size
  // The encoder is told the exact size and writes no end marker, so exactly size bytes must be fed
  // to it.
  lzma_set_ext_size(options, size);
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Stream stream = NewStream();
  if (lzma_raw_encoder(stream.get(), filters) != LZMA_OK) throw std::bad_alloc();

  // Only the properties byte is given; the other bytes start at zero until both little-endian
  // fields are stored.
  std::uint8_t header[kAloneHeaderSize] = {kAloneProperties};
  StoreLe32(header + kAloneDictionaryOffset, kAloneDictionarySize);
  StoreLe64(header + kAloneSizeOffset, size);
  out.Write(reinterpret_cast<const char*>(header), sizeof header);
  if (progress != nullptr) progress->SetMaximum(size);

  auto in_buf = std::make_unique<std::uint8_t[]>(kBlockSize);
  auto out_buf = std::make_unique<std::uint8_t[]>(kBlockSize);
  std::uint64_t remaining = size;
  stream->next_out = out_buf.get();
  stream->avail_out = kBlockSize;
  while (true) {
    // Refills only once the encoder has used all the input, at most 1 MiB at a time; for example,
    // 2.5 MiB is read as 1, 1, then 0.5 MiB.
    if (stream->avail_in == 0 && remaining != 0) {
      const std::size_t want = remaining < kBlockSize ? remaining : kBlockSize;
      const std::size_t got = ReadFull(in, reinterpret_cast<char*>(in_buf.get()), want);
      if (got < want) Raise("Input ended before the stated size");
      remaining -= got;
      stream->next_in = in_buf.get();
      stream->avail_in = got;
      // Progress counts bytes taken from the source, not bytes encoded.
      if (progress != nullptr) progress->SetPosition(size - remaining);
    }
    // After the last read, FINISH may still need several calls to drain buffered output, which is
    // why the loop goes on until LZMA_STREAM_END.
    const lzma_ret ret = lzma_code(stream.get(), remaining == 0 ? LZMA_FINISH : LZMA_RUN);
    const bool done = ret == LZMA_STREAM_END;
    if (stream->avail_out == 0 || done) {
      out.Write(reinterpret_cast<const char*>(out_buf.get()), kBlockSize - stream->avail_out);
      stream->next_out = out_buf.get();
      stream->avail_out = kBlockSize;
    }
    if (done) return;
    if (ret != LZMA_OK) {
      if (ret == LZMA_MEM_ERROR) throw std::bad_alloc();
      Raise("LZMA encoder failure");
    }
  }
}

}  // namespace tef
