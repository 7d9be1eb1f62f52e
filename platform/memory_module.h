// A shared object handed to the dynamic loader from memory: its bytes go
// to a file that lives only in memory (OsFile::CreateInMemory), and the
// loader opens that file through /proc/self/fd. Nothing is written to any
// disk, and no name is involved that another process could swap between
// the write and the load.
#ifndef TEF_PLATFORM_MEMORY_MODULE_H_
#define TEF_PLATFORM_MEMORY_MODULE_H_

#include <string>

#include "platform/file.h"

namespace tef::platform {

// Loads the shared object in file (RTLD_NOW | RTLD_LOCAL: every symbol it
// needs is bound now, and none of its own is seen by anything else) and
// returns its handle; nullptr with the loader's reason in *error. The
// object stays loaded for the rest of the process: the libraries it pulls
// in are not made to be unloaded.
void* LoadModule(const OsFile& file, std::string* error);

// The address of a symbol of a loaded module; nullptr when it has none.
void* ModuleSymbol(void* module, const char* name);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_MEMORY_MODULE_H_
