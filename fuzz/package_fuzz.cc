// The package check and the payload decode over arbitrary package bytes.
//
// Input: the package file. A package whose trailer fits is decoded even when
// its checksum differs (the program stops there), so that mutated payloads
// reach the codec; the output is counted, not kept.
#include <cstddef>
#include <cstdint>

#include "codec/lzma_alone.h"
#include "fuzz/fuzz_env.h"
#include "messages/errors.h"
#include "package/check_package.h"
#include "package/host_file.h"

namespace tef::fuzz {
namespace {

// Larger stated sizes are legal, but decoding them only costs time.
constexpr std::uint32_t kLargestDecoded = 16u << 20;

class CountingSink : public ByteSink {
 public:
  void Write(const char*, std::size_t n) override { count_ += n; }
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t count_ = 0;
};

void Run(const std::uint8_t* data, std::size_t size) {
  HostFile package(MemoryFile(data, size), "package");
  PackageCheck check;
  CheckPackage(package, &check);
  if (check.verdict == PackageVerdict::kDamaged) return;
  if (check.trailer.unpacked_size > kLargestDecoded) return;
  package.Seek(check.trailer.payload_offset, 0);
  CountingSink sink;
  const std::uint64_t decoded = DecodeAlone(package, sink, nullptr);
  // The check compared the stream's stated size with the trailer; a decode
  // that succeeds gives exactly that many bytes.
  if (decoded != check.trailer.unpacked_size || sink.count() != decoded) __builtin_trap();
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    tef::fuzz::Run(data, size);
  } catch (const tef::ZError&) {
    // A damaged stream: refused, as documented.
  }
  return 0;
}
