// The configuration folder, the copy of one file, and removing a file.
#include "base/fl_path.h"
#include "base/real_name.h"
#include "base/sd_path.h"
#include "messages/errors.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/file.h"
#include "recfile/alias.h"
#include "recfile/rec_utils.h"
#include "recfile/rec_utils_internal.h"

namespace tef {

std::string GetDirCfg() {
  char folder[kPathBufferSize];
  const int len = flFindDir(folder, StdAlias);
  if (len == 0) throw TZExcept(std::uint32_t{0}, std::string("Отсутствует директория CFG"_w));
  return std::string(folder, len);
}

void DCopyFile(const std::string& from, const std::string& to) {
  if (!platform::CopyFile(GetRealName(from), GetRealName(to), false)) {
    OutSystemError(from + "=>" + to);
  }
}

namespace rec_utils {

void DeleteIfPresent(const std::string& name) {
  const std::string real = GetRealName(name);
  if (platform::GetFileAttributes(real) == platform::kInvalidAttributes) return;
  if (!platform::DeleteFile(real)) OutSystemError(name);
}

}  // namespace rec_utils

}  // namespace tef
