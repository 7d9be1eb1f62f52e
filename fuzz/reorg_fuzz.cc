// The conversion of a "*"-terminated text into a simple record file
// (ReorgFile) over arbitrary texts, and the records it writes read back.
//
// Input: byte 0 bit 0 the DOS translation, bit 1 the Latin one, bit 2 a
// record buffer too small for a read chunk, bits 3-7 a repeat count less one;
// the text is the rest repeated, so that short inputs reach the chunk and
// record length limits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_env.h"
#include "messages/errors.h"
#include "platform/file.h"
#include "recfile/rec_utils.h"
#include "recfile/wfile.h"

namespace tef::fuzz {
namespace {

constexpr int kSmallBuffer = 100;

// Every record of a successful conversion is one "*"-terminated piece.
void CheckRecords(const std::string& records) {
  WFile file(records, ZFileMode::kRead);
  WRec rec;
  while (file.WRead(&rec)) {
    if (rec.Len == 0 || rec.Buf[rec.Len - 1] != '*') __builtin_trap();
  }
}

void Run(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t options = data[0];
  const std::string piece(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string text;
  for (int i = 0; i <= options >> 3; ++i) text += piece;

  ClearFolder();
  InPrivateFolder in_folder;
  const std::string text_name =
      PutFile("in.txt", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  const std::string records = ProgramPath("out.rec");
  WRec small(kSmallBuffer);
  const bool failed = ReorgFile(text_name, records, (options & 4) != 0 ? &small : nullptr,
                                (options & 1) != 0, (options & 2) != 0);
  // The work files go on every path out.
  if (platform::FileExists(ProgramPath("Vrm")) || platform::FileExists(ProgramPath("LsDa"))) {
    __builtin_trap();
  }
  if (failed) {
    if (platform::FileExists(records)) __builtin_trap();
    return;
  }
  CheckRecords(records);
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  tef::fuzz::Run(data, size);
  return 0;
}
