// Validation of a product installation folder: the folder must hold
// "Cfg\alias.tef" and "Cfg\cfg.tef", and the configuration record at the
// start of the latter must name edition 2.9.0 or 2.9.1. Names are matched
// without regard to letter case. Both checks leave the record read in Cfg
// (config_record.h).
//
// The folder is resolved from "/" by the owners of each step of the way and
// opened once, when it is checked, and held open (platform/held_tree.h):
// whatever the update reads or writes in it later is reached through that
// descriptor, and a link below it is followed only under the owners' rules
// (platform/owner_chase.h). When root checks a folder that belongs to
// another user, everything read below it is read as that user
// (platform/identity.h). Each name is resolved once: the configuration
// file the check read is the one the update rewrites, whatever other case
// variants of its name the folder holds.
#ifndef TEF_UPDATE_CHECK_FOLDER_H_
#define TEF_UPDATE_CHECK_FOLDER_H_

#include <memory>
#include <string>

#include "platform/held_tree.h"
#include "platform/identity.h"
#include "platform/owner_chase.h"

namespace tef {

// Message number of a folder that holds no installation to update.
inline constexpr int kMsgNoInstallation = 600;

// The folders of an installation, relative to it (platform/held_tree.h).
inline constexpr char kCfgFolder[] = "Cfg";
// Its configuration file and alias file, relative to it.
inline constexpr char kCfgFile[] = "Cfg\\Cfg.tef";
inline constexpr char kAliasFile[] = "Cfg\\alias.tef";
inline constexpr char kExeFolder[] = "Exe";
inline constexpr char kRusEtalonFolder[] = "Rus\\Etalon";
inline constexpr char kUkrEtalonFolder[] = "Ukr\\Etalon";

// What a successful CheckFolder derives; every folder text ends in "\".
struct InstallFolders {
  // The folder written: the program path of the folder the check resolved
  // (every link on the way followed), or the text checked when no drive
  // holds it.
  std::string install;
  std::string exe;
  std::string cfg;
  std::string rus_etalon;
  std::string ukr_etalon;
  int selector = 0;  // byte 106 of the record: 0 selects file set 1
  // The installation folder, held open from the check on.
  std::shared_ptr<platform::HeldTree> tree;
};

// Why CheckFolder refuses a folder.
enum class FolderRefusal {
  kNoInstallation,  // no installation of edition 2.9.0 or 2.9.1 (message 600)
  // An installation a finished update left (CfgUpdateFinished): edition
  // 2.9.2, the record not marked as under way.
  kAlreadyUpdated,
  // A folder the owners' rules refuse (platform/owner_chase.h), on the way
  // to it or inside it: someone other than its owner could change what the
  // update would write.
  kUnsafe,
};

// What CheckFolder says of a folder it refuses.
struct FolderVerdict {
  FolderRefusal refusal = FolderRefusal::kNoInstallation;
  // For kUnsafe, the refusal's words (Windows-1251), naming where and why.
  std::string reason;
};

// Checks the folder a person typed or chose (a program path, or a host path
// beginning with "/"; with or without a closing "\"). Returns 0 and fills
// *folders and *version (the edition text) when it holds an installation to
// update, 1 otherwise: an empty text, a folder that cannot be opened, a
// missing "alias.tef" or "cfg.tef", a configuration file shorter than the
// record, another edition, a folder the owners' rules refuse. *verdict,
// when given, says why; for kAlreadyUpdated *folders and *version are
// filled as for an installation to update. With expected, the folder
// resolved must be that one (the search's find), or it is no installation.
// A configuration file that exists but cannot be read raises (SFile).
int CheckFolder(const std::string& typed, InstallFolders* folders, std::string* version,
                FolderVerdict* verdict = nullptr, const platform::FileId* expected = nullptr);

// Checks a folder found by the search (a program path without a closing
// "\"): as CheckFolder, and "EXE\tef.exe" must exist too; a configuration
// file that cannot be read makes it no installation. With expected (what
// the walk saw at that path), the folder resolved must be that one, or it
// is dropped. 0 valid, 1 not, and kCandidateUpdated for an installation a
// finished update left at 2.9.2.
inline constexpr int kCandidateUpdated = 2;
int CheckCandidate(const std::string& folder, const platform::FileId* expected = nullptr);

// Takes the identity of the owner of tree for the calling thread's file
// accesses while it lives (platform::ActAsOwner); raises (OutSystemError
// naming the folder) when that fails, so nothing is done as root instead.
class ActAsTreeOwner {
 public:
  explicit ActAsTreeOwner(const platform::HeldTree& tree);

 private:
  platform::ActAsOwner as_;
};

}  // namespace tef

#endif  // TEF_UPDATE_CHECK_FOLDER_H_
