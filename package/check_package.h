// CheckPackage: the self-check of an update package (package_format.h):
// the checksum against the trailer, and whether the trailer fits the file.
#ifndef TEF_PACKAGE_CHECK_PACKAGE_H_
#define TEF_PACKAGE_CHECK_PACKAGE_H_

#include <cstddef>
#include <cstdint>
#include <functional>

#include "package/host_file.h"
#include "package/package_format.h"

namespace tef {

enum class PackageVerdict {
  kGood,
  kSumMismatch,  // the checksum words differ from the bytes' sum
  // The file cannot hold a trailer, or the trailer's payload offset leaves
  // no room for a stream header before it, or its unpacked size differs
  // from the size stated in the stream header.
  kDamaged,
};

struct PackageCheck {
  PackageVerdict verdict = PackageVerdict::kDamaged;
  std::uint64_t size = 0;
  PackageTrailer trailer;  // as stored; zero when the file holds none
  std::uint32_t sum = 0;   // as computed
  std::uint32_t count = 0;
  // Bytes from the payload offset to the end of the file less the checksum
  // words: the payload and trailer fields 1 and 2. Valid unless damaged.
  std::uint64_t copy_length = 0;
};

// Reads the whole file and fills *check. Returns the mismatch flag: true
// unless the verdict is kGood. Read failures raise (HostFile).
bool CheckPackage(HostFile& file, PackageCheck* check);

// Blocks of a package's bytes with their offsets, in file order.
using PackageBytes = std::function<void(std::uint64_t offset, const char* bytes, std::size_t n)>;

// CheckPackage in its two halves, for a caller that acts on the trailer
// before the bytes are summed (a signature to verify in the same pass).
//
// ReadPackageLayout fills the size and the trailer and checks that the
// trailer fits the file: check->verdict is kDamaged when it does not, else
// kGood until SumPackage has compared the sums.
void ReadPackageLayout(HostFile& file, PackageCheck* check);
// Sums the package laid out by ReadPackageLayout, handing each block also
// to also (when set; PassPackageBytes), and completes the verdict. Returns the mismatch flag.
bool SumPackage(HostFile& file, PackageCheck* check, const PackageBytes& also);

// Adds n bytes from the file's current position into (sum, count) with
// SumKs. Large blocks give the same result as 512-byte blocks, since every
// block but the last is a multiple of 4 bytes. Fewer bytes are summed when
// the file ends first.
void SumFileBytes(HostFile& file, std::uint64_t n, std::uint32_t* sum, std::uint32_t* count);

inline constexpr std::size_t kFileBlock = std::size_t{1} << 20;

// Hands the next n bytes of the file, from its current position, to take
// in blocks of kFileBlock bytes (the last one shorter). Returns how many
// there were: fewer than n only when the file ends first. A stop signal
// raises StopError (messages/stop.h) between blocks.
std::uint64_t ReadFileBytes(HostFile& file, std::uint64_t n,
                            const std::function<void(const char*, std::size_t)>& take);

// Hands the package's first n bytes, from offset 0, to take in blocks of
// kFileBlock bytes. Returns how many there were: fewer than n only when
// the file ends first.
std::uint64_t PassPackageBytes(HostFile& file, std::uint64_t n, const PackageBytes& take);

}  // namespace tef

#endif  // TEF_PACKAGE_CHECK_PACKAGE_H_
