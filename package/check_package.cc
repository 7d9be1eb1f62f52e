/*
 * Checks an update package against its own trailer in two steps. ReadPackageLayout reads the
 * trailer at the file's end and the stream header at the payload offset, and decides whether that
 * layout fits the file. SumPackage then sums every byte before the unsummed checksum words and
 * compares the result with the trailer's sum and count. ReadFileBytes is the shared reader: it
 * hands blocks of up to kFileBlock bytes to a callback, and PassPackageBytes adds running offsets
 * starting from offset 0. SumPackage reads the size, trailer and verdict that ReadPackageLayout
 * filled in, so the layout must be read first, as CheckPackage does.
 */
#include "package/check_package.h"

#include <memory>

#include "base/checksum.h"
#include "messages/stop.h"
#include "platform/byte_order.h"

namespace tef {

// Summing a whole kFileBlock in one SumKs call gives the same result as summing it as 512-byte
// blocks only because it splits into whole 512-byte blocks.
static_assert(kFileBlock % 512 == 0, "blocks must sum as the 512-byte blocks do");

void SumFileBytes(HostFile& file, std::uint64_t n, std::uint32_t* sum, std::uint32_t* count) {
  ReadFileBytes(file, n, [&](const char* bytes, std::size_t got) {
    SumKs(static_cast<int>(got), bytes, *sum, *count);
  });
}

std::uint64_t ReadFileBytes(HostFile& file, std::uint64_t n,
                            const std::function<void(const char*, std::size_t)>& take) {
  // As large as the bytes asked for, up to a block, and not cleared: a
  // small file costs no more than its size.
  const std::size_t block = n < kFileBlock ? static_cast<std::size_t>(n) : kFileBlock;
  // When n is 0 the block is 0 bytes and the loop never runs, so nothing is read.
  std::unique_ptr<char[]> buffer(new char[block]);
  std::uint64_t done = 0;
  while (done < n) {
    // Reading writes nothing: any block boundary is a safe point.
    StopIfSignalled();
    const std::uint64_t left = n - done;
    const std::size_t want = left < block ? static_cast<std::size_t>(left) : block;
    const std::size_t got = file.Read(buffer.get(), want);
    // A read of nothing means the file has ended. done then stays below n, and the caller sees the
    // shortfall in the returned count.
    if (got == 0) break;
    take(buffer.get(), got);
    done += got;
  }
  return done;
}

std::uint64_t PassPackageBytes(HostFile& file, std::uint64_t n, const PackageBytes& take) {
  file.Seek(0, 0);
  std::uint64_t offset = 0;
  return ReadFileBytes(file, n, [&](const char* bytes, std::size_t got) {
    take(offset, bytes, got);
    offset += got;
  });
}

void ReadPackageLayout(HostFile& file, PackageCheck* check) {
  *check = PackageCheck();
  const std::int64_t size = file.Size();
  check->size = static_cast<std::uint64_t>(size);
  // The check was reset above, so the verdict stays kDamaged on this and every early return below.
  if (size < kTrailerSize) return;

  unsigned char bytes[kTrailerSize];
  file.Seek(size - kTrailerSize, 0);
  if (file.Read(reinterpret_cast<char*>(bytes), kTrailerSize) != kTrailerSize) return;
  check->trailer = DecodeTrailer(bytes);

  const std::uint64_t payload_offset = check->trailer.payload_offset;
  // The stream header must end before the trailer starts; otherwise the payload offset points past
  // the room the file has.
  if (payload_offset + kAloneHeaderSize > check->size - kTrailerSize) return;
  unsigned char header[kAloneHeaderSize];
  file.Seek(static_cast<std::int64_t>(payload_offset), 0);
  if (file.Read(reinterpret_cast<char*>(header), kAloneHeaderSize) != kAloneHeaderSize) return;
  // The stream header states the unpacked size little-endian at kAloneSizeOffset, and it must
  // agree with the trailer's copy.
  if (LoadLe64(header + kAloneSizeOffset) != check->trailer.unpacked_size) return;
  check->copy_length = check->size - kTrailerUnsummed - payload_offset;
  check->verdict = PackageVerdict::kGood;
}

bool SumPackage(HostFile& file, PackageCheck* check, const PackageBytes& also) {
  // A file too short for a trailer has nothing to sum; a damaged trailer
  // still gets its sums, which the vendor's tool shows.
  if (check->size < kTrailerSize) return true;
  // The sums are taken even for a damaged layout, over every byte but the checksum words, and also
  // sees exactly the same blocks.
  PassPackageBytes(file, check->size - kTrailerUnsummed,
                   [&](std::uint64_t offset, const char* bytes, std::size_t got) {
                     SumKs(static_cast<int>(got), bytes, check->sum, check->count);
                     if (also) also(offset, bytes, got);
                   });
  // A damaged package keeps kDamaged and reports a mismatch, whatever its sums.
  if (check->verdict == PackageVerdict::kDamaged) return true;
  if (check->sum != check->trailer.sum || check->count != check->trailer.count) {
    check->verdict = PackageVerdict::kSumMismatch;
  }
  return check->verdict != PackageVerdict::kGood;
}

bool CheckPackage(HostFile& file, PackageCheck* check) {
  ReadPackageLayout(file, check);
  return SumPackage(file, check, nullptr);
}

}  // namespace tef
