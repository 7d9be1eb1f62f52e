// The export table of an executable image (PE format) loaded in memory.
#ifndef TEF_UPDATE_SEARCH_PE_H_
#define TEF_UPDATE_SEARCH_PE_H_

#include <cstddef>

namespace tef {

// The address of the export with the given ordinal in a loaded image of
// image_size bytes at module: module + entry (ordinal - 1) of the export
// directory's function address table. The ordinal base of the directory is
// not applied. Null when the image is not "MZ" with a "PE" header at the
// offset in its field at 0x3C, has no export directory, the ordinal is 0 or
// beyond the number of functions, the entry is 0, or any structure read or
// the address found lies outside the image_size bytes: nothing outside them
// is ever read, whatever the image holds.
const void* GetK32ProcAddress(const void* module, std::size_t image_size, unsigned ordinal);

}  // namespace tef

#endif  // TEF_UPDATE_SEARCH_PE_H_
