// The attribute rule over host file data, shared by the file services and
// the folder listing: a folder is a directory; any regular file carries the
// archive bit; read-only means the owner lacks write permission; hidden
// means the name begins with ".". Other kinds of file (sockets, devices,
// fifos) have no attributes: the program never sees them.
#ifndef TEF_PLATFORM_HOST_ATTRIBUTES_H_
#define TEF_PLATFORM_HOST_ATTRIBUTES_H_

#include <sys/stat.h>

#include <cstdint>
#include <string_view>

#include "platform/file.h"

namespace tef::platform {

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
  if (!host_name.empty() && host_name.front() == '.') attributes |= kAttrHidden;
  return attributes;
}

}  // namespace tef::platform

#endif  // TEF_PLATFORM_HOST_ATTRIBUTES_H_
