// What names one file or folder on the machine, whatever its names.
#ifndef TEF_PLATFORM_FILE_ID_H_
#define TEF_PLATFORM_FILE_ID_H_

#include <sys/types.h>

namespace tef::platform {

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_FILE_ID_H_
