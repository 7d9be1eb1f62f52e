#include "update/check_folder.h"

#include "update/config_record.h"
#include "platform/file.h"
#include "platform/path.h"
#include "recfile/sfile.h"

namespace tef {
namespace {

// Whether cfg_folder (ending in "\") holds the two files and a record of an
// edition to update; Cfg holds the record read.
bool ConfigurationAccepted(const std::string& cfg_folder) {
  if (!platform::FileExists(cfg_folder + "alias.tef")) return false;
  if (!platform::FileExists(cfg_folder + "cfg.tef")) return false;
  SFile file(cfg_folder + "Cfg.tef", ZFileMode::kRead);
  return ReadCfg(file) && CfgEditionAccepted();
}

}  // namespace

int CheckFolder(const std::string& typed, InstallFolders* folders, std::string* version) {
  std::string folder;
  if (typed.empty() || !platform::TypedPathToProgram(typed, &folder) || folder.empty()) return 1;
  if (folder.back() != '\\') folder += '\\';
  InstallFolders found;
  found.install = folder;
  found.rus_etalon = folder + "Rus\\Etalon\\";
  found.ukr_etalon = folder + "Ukr\\Etalon\\";
  found.cfg = folder + "Cfg\\";
  found.exe = folder + "Exe\\";
  if (!ConfigurationAccepted(found.cfg)) return 1;
  found.selector = static_cast<unsigned char>(Cfg[kCfgSelector]);
  *folders = found;
  *version = CfgEdition();
  return 0;
}

int CheckCandidate(const std::string& folder) {
  if (!ConfigurationAccepted(folder + "\\Cfg\\")) return 1;
  return platform::FileExists(folder + "\\EXE\\tef.exe") ? 0 : 1;
}

}  // namespace tef
