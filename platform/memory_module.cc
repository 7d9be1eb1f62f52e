/*
 * LoadModule hands the dynamic loader the file's /proc/self/fd path, which opens it through its
 * descriptor; ModuleSymbol looks names up in the handle it returns.
 */
#include "platform/memory_module.h"

#include <dlfcn.h>

namespace tef::platform {

void* LoadModule(const OsFile& file, std::string* error) {
  const std::string path = "/proc/self/fd/" + std::to_string(file.fd());
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // dlerror may return null, which leaves *error empty.
    const char* reason = ::dlerror();
    *error = reason != nullptr ? reason : "";
  }
  return module;
}

void* ModuleSymbol(void* module, const char* name) { return ::dlsym(module, name); }

}  // namespace tef::platform
