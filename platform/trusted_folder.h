// Folders reached only through folders nobody else controls: where root
// writes its log, or reads what it must not take from another user.
//
// A folder is trusted when it belongs to root or to the running (effective)
// user and neither its group nor others may write in it: whoever may add,
// remove or rename its entries decides what its names lead to. A sticky
// folder others may write in (/tmp) is trusted on the way, since nobody may
// remove or rename an entry there that is not theirs, so a folder of ours
// inside stays where it is; as the folder named it is trusted only where
// the caller says so (a log's folder, whose file is judged apart), never
// for a folder every file of which is believed (trusted keys), since anyone
// may add files there.
//
// The path is resolved once, as realpath resolves it, and every folder the
// resolution passes through must be trusted, from "/" down to the folder
// named: those a symbolic link lies in as well as those it leads to. Each
// name is opened relative to the folder before it without following a
// link, and judged on what was opened, so a name exchanged after the check
// leads nowhere. A link on the way is read, not followed, and taken only
// when it belongs to root or the running user (in a sticky folder anyone
// may plant one); its target is walked under the same rule. So a link in
// the path an administrator typed (/var/run -> /run) is honoured, while one
// another user planted, or one that leads through a folder another user
// controls, is refused. ".." steps back to the folder the walk came from.
#ifndef TEF_PLATFORM_TRUSTED_FOLDER_H_
#define TEF_PLATFORM_TRUSTED_FOLDER_H_

#include <sys/stat.h>

#include <string>

#include "platform/descriptor.h"

namespace tef::platform {

// A folder reached by OpenTrustedFolder, or why it was not.
struct TrustedFolder {
  // Open (read-only, close-on-exec) when every folder on the way is trusted.
  Descriptor folder;
  // Otherwise, when one is not: the first on the way, as a host path with
  // no link in it (a link another user owns is named itself). Empty when
  // the walk failed for another reason.
  std::string untrusted;
};

// Whether the folder named may be a sticky folder others write in.
enum class StickyEnd { kAllowed, kRefused };

// Opens the folder at host_path (UTF-8; a relative path starts at the
// current folder). When it is not open the reason is in the last error:
// EPERM for an untrusted folder, else the system's (ENOENT for a missing
// name, ENOTDIR for a file on the way, ELOOP for too many links).
TrustedFolder OpenTrustedFolder(const std::string& host_path, StickyEnd sticky_end);

// Opens the regular file host_name of the trusted folder open at folder,
// for reading, when it too is trusted: it belongs to root or the running
// user and neither its group nor others may write it (TrustedFile). It is
// judged on the descriptor opened, and a link at its name is never
// followed. Invalid otherwise, with the reason in the last error: EPERM for
// a file not trusted, ELOOP for a link, EISDIR or EACCES for no regular
// file, else the system's.
Descriptor OpenTrustedFile(int folder, const std::string& host_name);

// Whether the file or folder whose status is st belongs to root or the
// running user and neither its group nor others may write it.
bool TrustedFile(const struct stat& st);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_TRUSTED_FOLDER_H_
