/*
 * Seals an in-memory program file with fcntl seals, then replaces the process with it through
 * fexecve; each reports failure by copying errno into the last error.
 */
#include "platform/sealed_program.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/error.h"

namespace tef::platform {
namespace {

// F_SEAL_SEAL is added with the others, so once these hold, no seal can be added or removed.
constexpr int kSeals = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

}  // namespace

bool SealForGood(const OsFile& file) {
  if (fcntl(file.fd(), F_ADD_SEALS, kSeals) == 0) return true;
  SetLastError(errno);
  return false;
}

void ExecuteSealed(const OsFile& file, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // fexecve returns only when it fails, so the next line runs only then.
  fexecve(file.fd(), argv.data(), environ);
  SetLastError(errno);
}

}  // namespace tef::platform
