// A whole file mapped read-only into memory (alias files are read this
// way).
#ifndef TEF_PLATFORM_MAPPED_FILE_H_
#define TEF_PLATFORM_MAPPED_FILE_H_

#include <cstddef>
#include <string_view>

namespace tef::platform {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the regular file named by a program path, releasing any earlier
  // mapping. False on failure (last error set). An empty file maps as empty:
  // size() 0 and data() a valid, non-null pointer.
  bool Open(std::string_view program_path);
  // Releases the mapping; data() becomes null.
  void Close();

  bool is_open() const { return data_ != nullptr; }
  // The file's bytes, valid until Close. The file must not shrink while
  // mapped.
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;  // data_ points into a mapping (not for empty files)
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_MAPPED_FILE_H_
