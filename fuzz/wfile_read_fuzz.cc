// The record file reader over arbitrary bytes: every logical file of a
// compound file (or the record sequence of a simple file) read to its end.
//
// Input: byte 0 chooses the form (bit 0: simple) and the record buffer (bit
// 1: a short one, so long records are refused); the rest is the file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_env.h"
#include "messages/errors.h"
#include "recfile/wfile.h"

namespace tef::fuzz {
namespace {

constexpr int kShortBuffer = 64;

void ReadToEnd(WFile& file, WRec& rec) {
  while (file.WRead(&rec)) {
    if (rec.Len > rec.GSize()) __builtin_trap();
  }
}

void Run(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t options = data[0];
  const std::string name = PutFile("in.rf", data + 1, size - 1);
  WRec long_rec;
  WRec short_rec(kShortBuffer);
  WRec& rec = (options & 2) != 0 ? short_rec : long_rec;
  if ((options & 1) != 0) {
    WFile file(name, ZFileMode::kRead);
    ReadToEnd(file, rec);
    return;
  }
  WFile file(name, true);
  for (std::uint32_t n = 0; n < file.GCountFile(); ++n) {
    file.WOpen_file(n);
    ReadToEnd(file, rec);
  }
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
