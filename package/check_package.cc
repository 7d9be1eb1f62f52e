#include "package/check_package.h"

#include <memory>

#include "base/checksum.h"
#include "platform/byte_order.h"

namespace tef {

static_assert(kFileBlock % 512 == 0, "blocks must sum as the 512-byte blocks do");

void SumFileBytes(HostFile& file, std::uint64_t n, std::uint32_t* sum, std::uint32_t* count) {
  ReadFileBytes(file, n, [&](const char* bytes, std::size_t got) {
    SumKs(static_cast<int>(got), bytes, *sum, *count);
  });
}

std::uint64_t ReadFileBytes(HostFile& file, std::uint64_t n,
                            const std::function<void(const char*, std::size_t)>& take) {
  auto buffer = std::make_unique<char[]>(kFileBlock);
  std::uint64_t done = 0;
  while (done < n) {
    const std::uint64_t left = n - done;
    const std::size_t want = left < kFileBlock ? static_cast<std::size_t>(left) : kFileBlock;
    const std::size_t got = file.Read(buffer.get(), want);
    if (got == 0) break;
    take(buffer.get(), got);
    done += got;
  }
  return done;
}

bool CheckPackage(HostFile& file, PackageCheck* check) {
  *check = PackageCheck();
  const std::int64_t size = file.Size();
  check->size = static_cast<std::uint64_t>(size);
  if (size < kTrailerSize) return true;

  file.Seek(0, 0);
  SumFileBytes(file, check->size - kTrailerUnsummed, &check->sum, &check->count);
  unsigned char bytes[kTrailerSize];
  file.Seek(size - kTrailerSize, 0);
  if (file.Read(reinterpret_cast<char*>(bytes), kTrailerSize) != kTrailerSize) return true;
  check->trailer = DecodeTrailer(bytes);

  const std::uint64_t payload_offset = check->trailer.payload_offset;
  if (payload_offset + kAloneHeaderSize > check->size - kTrailerSize) return true;
  unsigned char header[kAloneHeaderSize];
  file.Seek(static_cast<std::int64_t>(payload_offset), 0);
  if (file.Read(reinterpret_cast<char*>(header), kAloneHeaderSize) != kAloneHeaderSize) return true;
  if (LoadLe64(header + kAloneSizeOffset) != check->trailer.unpacked_size) return true;
  check->copy_length = check->size - kTrailerUnsummed - payload_offset;

  check->verdict = check->sum == check->trailer.sum && check->count == check->trailer.count
                       ? PackageVerdict::kGood
                       : PackageVerdict::kSumMismatch;
  return check->verdict != PackageVerdict::kGood;
}

}  // namespace tef
