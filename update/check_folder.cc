#include "update/check_folder.h"

#include <utility>

#include "update/config_record.h"
#include "messages/out.h"
#include "platform/path.h"
#include "recfile/sfile.h"

namespace tef {
namespace {

// Opens the folder at program path folder (ending in "\") into *tree.
bool OpenTree(const std::string& folder, platform::HeldTree* tree) {
  std::string host;
  return platform::ToHostPath(folder, &host) && tree->Open(host, folder);
}

// What the configuration of an installation folder says.
enum class Configuration {
  kNone,      // no installation to update
  kToUpdate,  // edition 2.9.0 or 2.9.1
  kUpdated,   // a finished update's (CfgUpdateFinished)
};

// What the tree's two files say; Cfg holds the record read. A
// configuration file that cannot be read raises, except for a found
// candidate, which is then no installation to offer.
Configuration ReadConfiguration(platform::HeldTree& tree, bool candidate) {
  const std::string cfg = std::string(kCfgFolder) + "\\cfg.tef";
  if (!tree.FileExists(std::string(kCfgFolder) + "\\alias.tef")) return Configuration::kNone;
  if (!tree.FileExists(cfg)) return Configuration::kNone;
  platform::OsFile opened = tree.OpenFile(cfg);
  if (candidate && !opened.valid()) return Configuration::kNone;
  SFile file(tree.program_root() + cfg, std::move(opened));
  if (!ReadCfg(file)) return Configuration::kNone;
  if (CfgEditionAccepted()) return Configuration::kToUpdate;
  return CfgUpdateFinished() ? Configuration::kUpdated : Configuration::kNone;
}

}  // namespace

ActAsTreeOwner::ActAsTreeOwner(const platform::HeldTree& tree)
    : as_(tree.owner(), tree.group()) {
  if (as_.failed()) OutSystemError(tree.program_root());
}

int CheckFolder(const std::string& typed, InstallFolders* folders, std::string* version,
                FolderRefusal* refusal) {
  if (refusal != nullptr) *refusal = FolderRefusal::kNoInstallation;
  std::string folder;
  if (typed.empty() || !platform::TypedPathToProgram(typed, &folder) || folder.empty()) return 1;
  if (folder.back() != '\\') folder += '\\';
  InstallFolders found;
  found.tree = std::make_shared<platform::HeldTree>();
  if (!OpenTree(folder, found.tree.get())) return 1;
  found.install = folder;
  found.rus_etalon = folder + kRusEtalonFolder + "\\";
  found.ukr_etalon = folder + kUkrEtalonFolder + "\\";
  found.cfg = folder + kCfgFolder + "\\";
  found.exe = folder + kExeFolder + "\\";
  Configuration configuration = Configuration::kNone;
  {
    const ActAsTreeOwner as(*found.tree);
    configuration = ReadConfiguration(*found.tree, false);
  }
  if (configuration == Configuration::kNone) return 1;
  found.selector = static_cast<unsigned char>(Cfg[kCfgSelector]);
  *folders = found;
  *version = CfgEdition();
  if (configuration == Configuration::kToUpdate) return 0;
  if (refusal != nullptr) *refusal = FolderRefusal::kAlreadyUpdated;
  return 1;
}

int CheckCandidate(const std::string& folder) {
  platform::HeldTree tree;
  if (!OpenTree(folder + "\\", &tree)) return 1;
  const ActAsTreeOwner as(tree);
  const Configuration configuration = ReadConfiguration(tree, true);
  if (configuration == Configuration::kNone) return 1;
  if (!tree.FileExists(std::string(kExeFolder) + "\\tef.exe")) return 1;
  return configuration == Configuration::kToUpdate ? 0 : kCandidateUpdated;
}

}  // namespace tef
