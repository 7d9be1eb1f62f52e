// Folders reached only through folders nobody else controls: where root
// writes its log, or reads what it must not take from another user.
//
// A folder is trusted when it belongs to root or to the running (effective)
// user and others may not write in it, unless it is sticky, as /tmp is,
// where nobody may remove or rename an entry that is not theirs, so a
// folder of ours inside stays where it is. A folder its group may write
// (/var/log on some systems, root:syslog 0775) is trusted: its group is the
// administrator's choice.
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

// Opens the folder at host_path (UTF-8; a relative path starts at the
// current folder). When it is not open the reason is in the last error:
// EPERM for an untrusted folder, else the system's (ENOENT for a missing
// name, ENOTDIR for a file on the way, ELOOP for too many links).
TrustedFolder OpenTrustedFolder(const std::string& host_path);

// Opens the regular file host_name of the trusted folder open at folder,
// for reading, when it too is trusted: it belongs to root or the running
// user and others may not write it. It is judged on the descriptor opened,
// and a link at its name is never followed. Invalid otherwise, with the
// reason in the last error: EPERM for a file not trusted, ELOOP for a
// link, EISDIR or EACCES for no regular file, else the system's.
Descriptor OpenTrustedFile(int folder, const std::string& host_name);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_TRUSTED_FOLDER_H_
