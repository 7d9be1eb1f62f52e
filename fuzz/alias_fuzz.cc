// The alias file loader over arbitrary bytes, then every lookup of the
// loaded table with texts made from its own entries.
//
// Input: the alias file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/sd_path.h"
#include "fuzz/fuzz_env.h"
#include "messages/errors.h"
#include "recfile/alias.h"

namespace tef::fuzz {
namespace {

// Entries looked up per input; the loader itself sees the whole table.
constexpr int kLookedUp = 32;

// A result buffer of exactly the documented size, so that a write past it
// is seen by the address sanitizer; a result whose length differs from the
// returned one is a broken contract.
class Out {
 public:
  Out() : buf_(std::make_unique<char[]>(kPathBufferSize)) {}
  char* get() { return buf_.get(); }
  void Check(int returned) const {
    if (returned < 0 || returned > kMaxPath) __builtin_trap();
    if (std::strlen(buf_.get()) != static_cast<std::size_t>(returned)) __builtin_trap();
  }

 private:
  std::unique_ptr<char[]> buf_;
};

void LookUp(const TAlias& alias, const SAliasFile& entry) {
  const std::string name = entry.name;
  const std::string path = entry.path;
  Out out;
  const std::string reference = name + alias.GEndSimv() + "FILE.TXT";
  out.Check(alias.GetName(out.get(), reference.c_str(), 0));
  alias.GetPath(out.get(), name.c_str(), 0);
  alias.GetPath(reference);
  alias.GetName(reference);
  const std::string file = path + "\\file.txt";
  out.Check(alias.FullPathToAliasName(out.get(), file.c_str()));
  out.Check(alias.FullPathToAlias(out.get(), file.c_str()));
  out.Check(alias.PathToAlias(out.get(), path.c_str()));
}

void Run(const std::uint8_t* data, std::size_t size) {
  TAlias alias(PutFile("in.als", data, size));
  for (int i = 0; i < alias.GCount() && i < kLookedUp; ++i) {
    const SAliasFile* entry = alias.GItems(i);
    if (entry == nullptr) __builtin_trap();
    try {
      LookUp(alias, *entry);
    } catch (const TZExcept&) {
      // A result longer than a path text: refused, as documented.
    }
  }
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    tef::fuzz::Run(data, size);
  } catch (const tef::TZExcept&) {
    // An empty or damaged alias file: refused, as documented.
  }
  return 0;
}
