// Record packing over arbitrary bytes: WBOpenFile and WGet over every
// logical file, each read a second time from its first record's address.
//
// Input: byte 0 bits 0-1 choose the packing (0 fixed length byte 1, 1 the
// delimiter of bytes 1-2 up to a zero, 2 length-prefixed, 3 an empty
// delimiter), bit 2 a simple file; the file follows the parameter bytes
// (byte 1 on; byte 3 on for the delimiter).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_env.h"
#include "messages/errors.h"
#include "recfile/wfile.h"

namespace tef::fuzz {
namespace {

struct Packing {
  std::string delim;
  bool has_delim = false;
  int fixed = -1;
  std::size_t params = 0;  // bytes after byte 0 that the packing took
};

// The bytes of every record are read, so a record reaching past its buffer
// is seen by the address sanitizer.
volatile std::uint8_t sink;

void Touch(const char* out, int len) {
  std::uint8_t sum = 0;
  for (int i = 0; i < len; ++i) sum += static_cast<std::uint8_t>(out[i]);
  sink = sum;
}

void GetAll(WFile& file, std::uint32_t n, const Packing& packing) {
  const char* delim = packing.has_delim ? packing.delim.c_str() : nullptr;
  file.WBOpenFile(n, delim, packing.fixed);
  char* out = nullptr;
  int len = 0;
  bool first = true;
  FullAdr first_at;
  while (file.WGet(&out, len)) {
    if (len < 0) __builtin_trap();
    Touch(out, len);
    if (first) first_at = file.GLastGet();
    first = false;
  }
  if (!first && file.WGet(&out, len, &first_at)) Touch(out, len);
}

Packing ReadPacking(const std::uint8_t* data, std::size_t size) {
  Packing packing;
  switch (data[0] & 3) {
    case 0:
      packing.params = 1;
      packing.fixed = size > 1 ? data[1] : 0;
      break;
    case 1:
      packing.params = 2;
      packing.has_delim = true;
      for (std::size_t i = 1; i < 3 && i < size && data[i] != 0; ++i) {
        packing.delim += static_cast<char>(data[i]);
      }
      break;
    case 2:
      break;
    case 3:
      packing.has_delim = true;
      break;
  }
  return packing;
}

void Run(const std::uint8_t* data, std::size_t size) {
  const Packing packing = ReadPacking(data, size);
  const std::size_t skip = 1 + packing.params;
  if (size < skip) return;
  const std::string name = PutFile("in.rf", data + skip, size - skip);
  if ((data[0] & 4) != 0) {
    WFile file(name, ZFileMode::kRead);
    GetAll(file, 0, packing);
    return;
  }
  WFile file(name, true);
  for (std::uint32_t n = 0; n < file.GCountFile(); ++n) GetAll(file, n, packing);
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  try {
    tef::fuzz::Run(data, size);
  } catch (const tef::ZError&) {
    // A refused file: the outcome this target expects for most inputs.
  } catch (const tef::TZExcept&) {
  }
  return 0;
}
