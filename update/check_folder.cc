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

// Whether the tree holds the two files and a record of an edition to
// update; Cfg holds the record read. A configuration file that cannot be
// read raises, except for a found candidate, which is then no installation
// to offer.
bool ConfigurationAccepted(platform::HeldTree& tree, bool candidate) {
  const std::string cfg = std::string(kCfgFolder) + "\\cfg.tef";
  if (!tree.FileExists(std::string(kCfgFolder) + "\\alias.tef")) return false;
  if (!tree.FileExists(cfg)) return false;
  platform::OsFile opened = tree.OpenFile(cfg);
  if (candidate && !opened.valid()) return false;
  SFile file(tree.program_root() + cfg, std::move(opened));
  return ReadCfg(file) && CfgEditionAccepted();
}

}  // namespace

ActAsTreeOwner::ActAsTreeOwner(const platform::HeldTree& tree)
    : as_(tree.owner(), tree.group()) {
  if (as_.failed()) OutSystemError(tree.program_root());
}

int CheckFolder(const std::string& typed, InstallFolders* folders, std::string* version) {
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
  {
    const ActAsTreeOwner as(*found.tree);
    if (!ConfigurationAccepted(*found.tree, false)) return 1;
  }
  found.selector = static_cast<unsigned char>(Cfg[kCfgSelector]);
  *folders = found;
  *version = CfgEdition();
  return 0;
}

int CheckCandidate(const std::string& folder) {
  platform::HeldTree tree;
  if (!OpenTree(folder + "\\", &tree)) return 1;
  const ActAsTreeOwner as(tree);
  if (!ConfigurationAccepted(tree, true)) return 1;
  return tree.FileExists(std::string(kExeFolder) + "\\tef.exe") ? 0 : 1;
}

}  // namespace tef
