// The "alone" codec over liblzma's alone decoder and raw LZMA1EXT encoder.
#include "codec/lzma_alone.h"

#include <lzma.h>

#include <cstring>
#include <memory>

#include "messages/errors.h"
#include "platform/byte_order.h"

namespace tef {
namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// Enough for any dictionary up to 256 MiB plus the decoder's own state.
constexpr std::uint64_t kDecoderMemoryLimit = std::uint64_t{272} << 20;
constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};

[[noreturn]] void Raise(const char* text) { throw ZError(text, 0); }

// Reads until buf is full or the source ends; returns the bytes read.
std::size_t ReadFull(ByteSource& in, char* buf, std::size_t n) {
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

Stream NewStream() { return Stream(new lzma_stream(LZMA_STREAM_INIT)); }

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
  auto in_buf = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize);
  auto out_buf = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize);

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

void EncodeAlone(ByteSource& in, std::uint64_t size, ByteSink& out, CodecProgress* progress) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT)) throw std::bad_alloc();
  options.dict_size = kAloneDictionarySize;
  options.lc = 3;
  options.lp = 0;
  options.pb = 2;
  options.ext_flags = 0;  // no end marker: the header states the size
  lzma_set_ext_size(options, size);
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Stream stream = NewStream();
  if (lzma_raw_encoder(stream.get(), filters) != LZMA_OK) throw std::bad_alloc();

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
    if (stream->avail_in == 0 && remaining != 0) {
      const std::size_t want = remaining < kBlockSize ? remaining : kBlockSize;
      const std::size_t got = ReadFull(in, reinterpret_cast<char*>(in_buf.get()), want);
      if (got < want) Raise("Input ended before the stated size");
      remaining -= got;
      stream->next_in = in_buf.get();
      stream->avail_in = got;
      if (progress != nullptr) progress->SetPosition(size - remaining);
    }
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
