// Resolving host paths by who owns each step of the way.
//
// A path is resolved one name at a time, each name looked up in the folder
// already held and opened without following anything, so nothing resolved
// is looked up again by name. Two rules decide which steps are taken:
//
//  - A step from a folder that belongs to a user other than root into a
//    folder, file or link that belongs to someone else is unsafe: that user
//    could have put there whatever it leads to. From a folder of root's any
//    step is safe.
//  - A symbolic link is followed only when it belongs to root, to the
//    running user (the process's effective user) or to the owner of the
//    folder it lies in, and only when what it finally leads to belongs to
//    the link's owner (or the link is root's). The way to its target is
//    resolved by the same rules: from "/" for an absolute target, from the
//    folder holding the link for a relative one.
//
// So a user's link leads only to what that user owns, by a way nobody else
// could have changed; a user other than the owner of a folder can neither
// slip a link or a folder of its own into it, nor redirect one of the
// owner's. At most kMaxLinks links are followed in one resolution (ELOOP
// beyond). ".." is a step like any other, to the folder holding this one.
//
// Who resolves is the calling thread's file-system identity: acting as
// another user (platform/identity.h), only what that user may search is
// found.
#ifndef TEF_PLATFORM_OWNER_CHASE_H_
#define TEF_PLATFORM_OWNER_CHASE_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/descriptor.h"
#include "platform/file_id.h"

namespace tef::platform {

inline constexpr int kMaxLinks = 32;

// Why a resolution stopped.
enum class ChaseStop {
  kNone,
  kSystem,       // a system failure, its reason in the last error
  kForeignStep,  // an unsafe step (above), into what another user owns
  kForeignLink,  // a link of a user that is neither root, the running user
                 // nor the folder's owner
  kLinkTarget,   // a link that leads to what its owner does not own
  // Never given by the functions here: for callers that refuse a folder
  // everyone may write (host_path names it).
  kOpenToAll,
};

// Where and why a resolution stopped: the host path of the step refused
// (the link itself for kForeignLink and kLinkTarget; for kLinkTarget, what
// it leads to in target), and the owners involved.
struct ChaseRefusal {
  ChaseStop stop = ChaseStop::kNone;
  std::string host_path;
  std::string target;
  uid_t from_owner = 0;  // the folder (or link) the step left
  uid_t to_owner = 0;    // what the step reached
};

// Something a resolution reached: held by a descriptor opened with O_PATH
// (a folder, a regular file, or anything else, never followed), its status
// as it was opened, and the host path by which it was reached, every link on
// the way replaced by where it led.
struct Chased {
  Descriptor fd;
  struct stat st {};
  std::string host_path;

  FileId id() const { return FileId{st.st_dev, st.st_ino}; }
};

// Resolves the absolute host path from "/". False, with *refusal saying
// why, when a step is refused or fails. Mount points on the way are crossed.
bool ChaseFromRoot(std::string_view host_path, Chased* reached, ChaseRefusal* refusal);

// Resolves one name (no "/") in the folder held by folder, following a link
// at that name under the rules above; with stay_on_device, a folder or file
// reached by the name itself (not through a link) on another device than
// folder's is refused with EXDEV.
bool ChaseChild(const Chased& folder, std::string_view host_name, bool stay_on_device,
                Chased* reached, ChaseRefusal* refusal);

// Opens what reached holds again with flags (O_RDONLY and the like): a
// folder through itself, anything else through /proc/self/fd. Fails with
// ESTALE when what opens is not what was reached.
Descriptor Reopen(const Chased& reached, int flags);

// Whether the step from a folder of from_owner into something of to_owner
// is safe (the first rule above).
bool SafeStep(uid_t from_owner, uid_t to_owner);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_OWNER_CHASE_H_
