// The setting every fuzz target runs in.
//
// The libraries open files by program path, so each input is written to a
// real file. Each process gets a private folder ($TMPDIR, else /dev/shm, else
// /tmp) that is drive C: (TEF_DRIVES) and is removed at exit. The current
// folder stays where the fuzzer was started, whose relative paths (corpus,
// artifacts) must keep working; code that works in the current folder runs
// inside an InPrivateFolder. Messages are answered "no" without output, so nothing blocks and
// the fuzzer's log stays readable.
#ifndef TEF_FUZZ_FUZZ_ENV_H_
#define TEF_FUZZ_FUZZ_ENV_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tef::fuzz {

// Makes the folder, the drive table and the presenter; later calls do
// nothing. Every other function calls it first.
void InitFuzzEnv();

// Writes the bytes to the file name (a plain name) of the private folder,
// replacing it, and returns its program path ("C:\name").
std::string PutFile(std::string_view name, const std::uint8_t* data, std::size_t size);

// An anonymous file in memory (memfd) holding the bytes, open for reading
// at its start: for code that reads through a descriptor, an input that
// never reaches a file system.
platform::OsFile MemoryFile(const std::uint8_t* data, std::size_t size);

// Host and program paths of a name in the private folder.
std::string HostPath(std::string_view name);
std::string ProgramPath(std::string_view name);

// Makes the private folder the current folder for its lifetime.
class InPrivateFolder {
 public:
  InPrivateFolder();
  ~InPrivateFolder();
  InPrivateFolder(const InPrivateFolder&) = delete;
  InPrivateFolder& operator=(const InPrivateFolder&) = delete;

 private:
  std::string previous_;  // host path
};

// Removes everything in the private folder, so each input starts alike.
void ClearFolder();

}  // namespace tef::fuzz

#endif  // TEF_FUZZ_FUZZ_ENV_H_
