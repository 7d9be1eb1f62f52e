// The drives the automatic installation search walks.
#ifndef TEF_UPDATE_SEARCH_DISKS_H_
#define TEF_UPDATE_SEARCH_DISKS_H_

#include <string>

namespace tef {

// The folder a substituted drive letter stands for (the device name after
// its "\??\" prefix, at most 252 characters); empty for a real drive or a
// letter without a drive.
std::string QuerySubst(char letter);

// One root "X:\" per line, each line ended by CR LF, for every fixed drive
// that is not a substituted one, in letter order.
std::string GetDiskList();

}  // namespace tef

#endif  // TEF_UPDATE_SEARCH_DISKS_H_
