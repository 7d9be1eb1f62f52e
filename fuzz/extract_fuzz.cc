// The archive walk of the update (ExtractFileSet) over arbitrary archives,
// into a temporary installation folder.
//
// Input: the update archive. File sets 1 to 5 are written in turn below
// C:\inst\ (folders EXE, Doc and LBN exist there), stopping at the first
// error as the update does. Whatever the archive holds, nothing may be
// written outside C:\inst\, and no staging file may be left behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "update/apply_update.h"
#include "fuzz/fuzz_env.h"
#include "messages/errors.h"
#include "package/package_format.h"
#include "platform/held_tree.h"
#include "platform/publish.h"
#include "recfile/wfile.h"

namespace tef::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr char kArchive[] = "archive";
constexpr char kInstall[] = "inst";
constexpr const char* kFolders[] = {"EXE", "Doc", "LBN"};

void CheckFolder() {
  const fs::path root(HostPath(""));
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(root);
    const std::string top = relative.begin()->string();
    if (top != kArchive && top != kInstall) __builtin_trap();  // written outside
    // Staging names start with a mark no program name holds.
    if (it->path().filename().string().starts_with(platform::kStagingMark)) __builtin_trap();
  }
  if (ec) __builtin_trap();
}

void Run(const std::uint8_t* data, std::size_t size) {
  ClearFolder();
  for (const char* folder : kFolders) {
    fs::create_directories(HostPath(std::string(kInstall) + "/" + folder));
  }
  const std::string name = PutFile(kArchive, data, size);
  try {
    WFile archive(name, true);
    WRec rec;
    platform::HeldTree install;
    if (!install.Open(HostPath(kInstall), ProgramPath(kInstall) + "\\")) __builtin_trap();
    for (int n = kFirstFileSet; n <= static_cast<int>(kLastFileSet); ++n) {
      ExtractFileSet(archive, rec, n, install, "");
    }
  } catch (const ZError&) {
    // A damaged archive or a refused name: the update stops, as documented.
  } catch (const TZExcept&) {
  }
  CheckFolder();
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tef::fuzz::Run(data, size);
  return 0;
}
