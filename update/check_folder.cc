#include "update/check_folder.h"

#include <cerrno>
#include <utility>

#include "update/config_record.h"
#include "update/installation_refusal.h"
#include "messages/out.h"
#include "platform/error.h"
#include "platform/path.h"
#include "recfile/sfile.h"

namespace tef {
namespace {

// What the configuration of an installation folder says.
enum class Configuration {
  kNone,      // no installation to update
  kToUpdate,  // edition 2.9.0 or 2.9.1
  kUpdated,   // a finished update's (CfgUpdateFinished)
  kUnsafe,    // a file of it lies where the owners' rules refuse to go
};

// Opens the folder at program path folder (ending in "\") into *tree.
// Unsafe when the owners' rules refuse it; kNone when it cannot be opened;
// kToUpdate (nothing read yet) when it is open.
Configuration OpenTree(const std::string& folder, platform::HeldTree* tree,
                       const platform::FileId* expected) {
  std::string host;
  if (!platform::ToHostPath(folder, &host)) return Configuration::kNone;
  if (!tree->Open(host, folder)) {
    return tree->refused() ? Configuration::kUnsafe : Configuration::kNone;
  }
  if (expected != nullptr && tree->root_id() != *expected) return Configuration::kNone;
  return Configuration::kToUpdate;
}

// Whether the file at relative is there; a refusal of the owners' rules on
// the way makes *unsafe true.
bool Present(platform::HeldTree& tree, const char* relative, bool* unsafe) {
  if (tree.FileExists(relative)) return true;
  *unsafe = tree.refused();
  return false;
}

// What the tree's two files say; Cfg holds the record read. A
// configuration file that cannot be read raises, except for a found
// candidate, which is then no installation to offer.
Configuration ReadConfiguration(platform::HeldTree& tree, bool candidate) {
  bool unsafe = false;
  if (!Present(tree, kAliasFile, &unsafe) || !Present(tree, kCfgFile, &unsafe)) {
    return unsafe ? Configuration::kUnsafe : Configuration::kNone;
  }
  platform::OsFile opened = tree.OpenFile(kCfgFile);
  if (candidate && !opened.valid()) return Configuration::kNone;
  SFile file(tree.program_root() + kCfgFile, std::move(opened));
  if (!ReadCfg(file)) return Configuration::kNone;
  if (CfgEditionAccepted()) return Configuration::kToUpdate;
  return CfgUpdateFinished() ? Configuration::kUpdated : Configuration::kNone;
}

// The program path of the folder the tree resolved, ending in "\"; typed
// when no drive holds it.
std::string ResolvedFolder(const platform::HeldTree& tree, const std::string& typed) {
  std::string resolved;
  if (!platform::ToProgramPath(tree.host_root(), &resolved)) return typed;
  if (resolved.back() != '\\') resolved += '\\';
  return resolved;
}

}  // namespace

ActAsTreeOwner::ActAsTreeOwner(const platform::HeldTree& tree)
    : as_(tree.owner(), tree.group()) {
  if (as_.failed()) OutSystemError(tree.program_root());
}

int CheckFolder(const std::string& typed, InstallFolders* folders, std::string* version,
                FolderVerdict* verdict, const platform::FileId* expected) {
  FolderVerdict said;
  const auto refuse = [&](FolderRefusal refusal, const platform::HeldTree& tree,
                          const std::string& folder) {
    said.refusal = refusal;
    if (refusal == FolderRefusal::kUnsafe) said.reason = UnsafeFolderText(tree.refusal(), folder);
    if (verdict != nullptr) *verdict = std::move(said);
    return 1;
  };
  if (verdict != nullptr) *verdict = FolderVerdict();
  std::string folder;
  if (typed.empty() || !platform::TypedPathToProgram(typed, &folder) || folder.empty()) return 1;
  if (folder.back() != '\\') folder += '\\';
  InstallFolders found;
  found.tree = std::make_shared<platform::HeldTree>();
  platform::HeldTree& tree = *found.tree;
  Configuration configuration = OpenTree(folder, &tree, expected);
  if (configuration == Configuration::kUnsafe) return refuse(FolderRefusal::kUnsafe, tree, folder);
  if (configuration == Configuration::kNone) return 1;
  folder = ResolvedFolder(tree, folder);
  tree.SetProgramRoot(folder);
  found.install = folder;
  found.rus_etalon = folder + kRusEtalonFolder + "\\";
  found.ukr_etalon = folder + kUkrEtalonFolder + "\\";
  found.cfg = folder + kCfgFolder + "\\";
  found.exe = folder + kExeFolder + "\\";
  {
    const ActAsTreeOwner as(tree);
    configuration = ReadConfiguration(tree, false);
  }
  if (configuration == Configuration::kUnsafe) return refuse(FolderRefusal::kUnsafe, tree, folder);
  if (configuration == Configuration::kNone) return 1;
  found.selector = static_cast<unsigned char>(Cfg[kCfgSelector]);
  *folders = found;
  *version = CfgEdition();
  if (configuration == Configuration::kToUpdate) return 0;
  return refuse(FolderRefusal::kAlreadyUpdated, tree, folder);
}

int CheckCandidate(const std::string& folder, const platform::FileId* expected) {
  platform::HeldTree tree;
  if (OpenTree(folder + "\\", &tree, expected) != Configuration::kToUpdate) return 1;
  const ActAsTreeOwner as(tree);
  const Configuration configuration = ReadConfiguration(tree, true);
  if (configuration == Configuration::kNone || configuration == Configuration::kUnsafe) return 1;
  bool unsafe = false;
  if (!Present(tree, (std::string(kExeFolder) + "\\tef.exe").c_str(), &unsafe)) return 1;
  return configuration == Configuration::kToUpdate ? 0 : kCandidateUpdated;
}

}  // namespace tef
