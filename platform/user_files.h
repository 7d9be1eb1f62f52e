// The user and group files read directly, as passwd(5) and group(5) lay
// them out: the owner's primary group, supplementary groups and home
// folder without the C library's name service, which a statically linked
// program cannot use reliably (its modules are shared libraries). Users
// that only a network directory knows are not found: for the owner of a
// folder that means the folder's group and no others, so acting as that
// owner can do less, never more.
#ifndef TEF_PLATFORM_USER_FILES_H_
#define TEF_PLATFORM_USER_FILES_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tef::platform {

inline constexpr char kPasswdFile[] = "/etc/passwd";
inline constexpr char kGroupFile[] = "/etc/group";

struct UserEntry {
  std::string name;
  gid_t gid = 0;
  std::string home;
};

// The first entry of the passwd text for uid; none when no well-formed
// line has it. Comment lines and the "+"/"-" lines of the old NIS
// compatibility mode are passed over.
std::optional<UserEntry> FindUser(std::string_view passwd_text, uid_t uid);

// gid followed by every other group of the group text that lists name among
// its members, each once, in file order.
std::vector<gid_t> GroupsOfUser(std::string_view group_text, std::string_view name, gid_t gid);

// The whole of a system file such as kPasswdFile; empty when it cannot be
// read or is larger than any real one (64 MiB).
std::string ReadSystemFile(const char* path);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_USER_FILES_H_
