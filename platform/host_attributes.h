// The attribute rule over host file data, shared by the file services and
// the folder listing: a folder is a directory; any regular file carries the
// archive bit; read-only means the owner lacks write permission; hidden
// means the name begins with ".". Other kinds of file (sockets, devices,
// fifos) have no attributes: the program never sees them.
#ifndef TEF_PLATFORM_HOST_ATTRIBUTES_H_
#define TEF_PLATFORM_HOST_ATTRIBUTES_H_

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <string_view>

#include "platform/file.h"

namespace tef::platform {

inline std::uint32_t HiddenAttribute(std::string_view host_name) {
  return !host_name.empty() && host_name.front() == '.' ? kAttrHidden : 0;
}

inline std::uint32_t HostAttributes(mode_t mode, std::string_view host_name) {
  std::uint32_t attributes;
  if (S_ISDIR(mode)) {
    attributes = kAttrDirectory;
  } else if (S_ISREG(mode)) {
    attributes = kAttrArchive;
  } else {
    return kInvalidAttributes;
  }
  if ((mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  return attributes | HiddenAttribute(host_name);
}

// Whether the entry described by sx (a statx of it) is the root of a mount
// inside the folder on device folder_device: another filesystem, or a bind
// mount of the same one. A walk that stays on one filesystem stops there.
inline bool IsMountRoot(const struct statx& sx, dev_t folder_device) {
  if ((sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
  return makedev(sx.stx_dev_major, sx.stx_dev_minor) != folder_device;
}

}  // namespace tef::platform

#endif  // TEF_PLATFORM_HOST_ATTRIBUTES_H_
