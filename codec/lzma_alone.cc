// The "alone" decoder over liblzma's own.
#include "codec/lzma_alone.h"

#include <lzma.h>

#include <cstring>
#include <memory>

#include "codec/lzma_stream.h"
#include "messages/errors.h"
#include "platform/byte_order.h"

namespace tef {
namespace {

using lzma_stream_kit::kBlockSize;
using lzma_stream_kit::NewStream;
using lzma_stream_kit::Raise;
using lzma_stream_kit::ReadFull;
using lzma_stream_kit::Stream;

// Enough for any dictionary up to 256 MiB plus the decoder's own state.
constexpr std::uint64_t kDecoderMemoryLimit = std::uint64_t{272} << 20;
constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};

// The error object for a failed liblzma call. header_complete tells a
// stream cut inside its header from one cut inside its data.
[[noreturn]] void RaiseDecodeError(lzma_ret ret, bool header_complete) {
  switch (ret) {
    case LZMA_FORMAT_ERROR:
    case LZMA_OPTIONS_ERROR:
    case LZMA_MEMLIMIT_ERROR:
      Raise(kCodecBadProperties);
    case LZMA_BUF_ERROR:
      Raise(header_complete ? kCodecDataError : kCodecTooShort);
    case LZMA_MEM_ERROR:
      throw std::bad_alloc();
    default:
      Raise(kCodecDataError);
  }
}

}  // namespace

bool IsCodecError(const ZError& error) {
  if (error.Number() != 0) return false;
  for (const char* text : {kCodecTooShort, kCodecBadProperties, kCodecDataError}) {
    if (error.Text() == text) return true;
  }
  return false;
}

std::uint64_t DecodeAlone(ByteSource& in, ByteSink& out, CodecProgress* progress) {
  Stream stream = NewStream();
  if (lzma_alone_decoder(stream.get(), kDecoderMemoryLimit) != LZMA_OK) throw std::bad_alloc();
  // Not cleared: every byte is written before it is read, and a small
  // stream touches only the pages it uses.
  std::unique_ptr<std::uint8_t[]> in_buf(new std::uint8_t[kBlockSize]);
  std::unique_ptr<std::uint8_t[]> out_buf(new std::uint8_t[kBlockSize]);

  std::size_t in_len = ReadFull(in, reinterpret_cast<char*>(in_buf.get()), kBlockSize);
  bool at_end = in_len < kBlockSize;
  // The header is read here as well as by liblzma: the maximum is reported
  // before any data, and a stream without a stated size is refused.
  if (in_len >= kAloneHeaderSize) {
    const std::uint64_t size = LoadLe64(in_buf.get() + kAloneSizeOffset);
    if (size == kUnknownSize) Raise(kCodecBadProperties);
    if (progress != nullptr) progress->SetMaximum(size);
  }

  stream->next_in = in_buf.get();
  stream->avail_in = in_len;
  stream->next_out = out_buf.get();
  stream->avail_out = kBlockSize;
  while (true) {
    if (stream->avail_in == 0 && !at_end) {
      in_len = ReadFull(in, reinterpret_cast<char*>(in_buf.get()), kBlockSize);
      at_end = in_len < kBlockSize;
      stream->next_in = in_buf.get();
      stream->avail_in = in_len;
    }
    // At the end of the input liblzma answers LZMA_OK once and then
    // LZMA_BUF_ERROR, so a cut stream cannot loop here.
    const lzma_ret ret = lzma_code(stream.get(), at_end ? LZMA_FINISH : LZMA_RUN);
    const bool done = ret == LZMA_STREAM_END;
    if (stream->avail_out == 0 || done) {
      out.Write(reinterpret_cast<const char*>(out_buf.get()), kBlockSize - stream->avail_out);
      stream->next_out = out_buf.get();
      stream->avail_out = kBlockSize;
      if (progress != nullptr) progress->SetPosition(stream->total_out);
    }
    if (done) return stream->total_out;
    if (ret != LZMA_OK) RaiseDecodeError(ret, stream->total_in >= kAloneHeaderSize);
  }
}

}  // namespace tef
