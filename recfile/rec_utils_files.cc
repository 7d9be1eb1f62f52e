// The configuration folder and the copy of one file.
#include "base/fl_path.h"
#include "base/real_name.h"
#include "base/sd_path.h"
#include "messages/errors.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/file.h"
#include "recfile/alias.h"
#include "recfile/rec_utils.h"

namespace tef {

std::string GetDirCfg() {
  char folder[kPathBufferSize];
  // flFindDir returns the length of the path it found, with 0 meaning that no folder exists.
  const int len = flFindDir(folder, StdAlias);
  if (len == 0) throw TZExcept(std::uint32_t{0}, std::string("Отсутствует директория CFG"_w));
  return std::string(folder, len);
}

void DCopyFile(const std::string& from, const std::string& to) {
  // Both names are resolved first; OutSystemError raises, so no failure returns quietly.
  if (!platform::CopyFile(GetRealName(from), GetRealName(to), false)) {
    OutSystemError(from + "=>" + to);
  }
}

}  // namespace tef
