// The path parser and SPath's element replacement over arbitrary texts.
//
// Input: pieces separated by the byte 0x00 0xFF. The first piece is parsed
// (as a counted text and as a zero-terminated one) and assigned to an SPath;
// each further piece replaces one element: its first byte modulo 8 chooses
// the element (7 is outside the range), the rest is the text. After every
// step the object must keep its invariant, and every element must fit a
// path buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/sd_path.h"
#include "base/spath.h"

namespace tef::fuzz {
namespace {

constexpr std::string_view kSeparator("\x00\xFF", 2);

std::vector<std::string_view> Split(std::string_view input) {
  std::vector<std::string_view> pieces;
  for (std::size_t at; (at = input.find(kSeparator)) != std::string_view::npos;) {
    pieces.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  pieces.push_back(input);
  return pieces;
}

// The parser reads exactly the text it is given: a heap copy without
// spare bytes lets the address sanitizer see any read past it.
void Parse(std::string_view text) {
  auto counted = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(counted.get(), text.data(), text.size());
  const SD_Path record = fstParserPath(counted.get(), static_cast<int>(text.size()));
  if (!record.RIsErr() && record.RLen() > kMaxPath) __builtin_trap();
  counted[text.size()] = '\0';
  fstParserPath(counted.get(), 0);
}

void CheckInvariant(const SPath& path) {
  const std::size_t length = std::strlen(path.Text());
  if (length > kMaxPath) __builtin_trap();
  if (!path.RIsErr() && static_cast<std::size_t>(path.RLen()) != length) __builtin_trap();
  auto out = std::make_unique<char[]>(kPathBufferSize);
  for (int type = 0; type <= 7; ++type) {
    out[0] = '\0';
    const int got = path.GetElmnSPath(static_cast<ETypeElmnSPath>(type), out.get());
    if (got < 0 || got > kMaxPath) __builtin_trap();
    if (got > 0 && std::strlen(out.get()) != static_cast<std::size_t>(got)) __builtin_trap();
  }
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tef;
  const std::vector<std::string_view> pieces =
      fuzz::Split(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::Parse(pieces[0]);

  SPath path;
  const std::string first(pieces[0]);
  path = first.c_str();
  fuzz::CheckInvariant(path);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    const auto type = static_cast<ETypeElmnSPath>(static_cast<std::uint8_t>(pieces[i][0]) % 8);
    const std::string_view text = pieces[i].substr(1);
    auto counted = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(counted.get(), text.data(), text.size());
    counted[text.size()] = '\0';
    const SPath before = path;
    const int length = path.SetElmnSPath(type, counted.get(), static_cast<int>(text.size()));
    if (length == 0 && std::strcmp(before.Text(), path.Text()) != 0 &&
        std::strlen(path.Text()) != 0) {
      __builtin_trap();  // refused, yet changed
    }
    fuzz::CheckInvariant(path);
  }
  return 0;
}
