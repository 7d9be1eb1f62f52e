// A fresh folder under the system's temporary folder, removed with
// everything in it (read-only entries included) when the object goes.
#ifndef TEF_TESTS_SUPPORT_TEMP_DIR_H_
#define TEF_TESTS_SUPPORT_TEMP_DIR_H_

#include <filesystem>
#include <string>

namespace tef::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Host path (UTF-8), without a trailing "/".
  const std::filesystem::path& path() const { return path_; }
  std::string host(const std::string& relative = "") const;
  // The same place as a program path text ("X:\\..."); throws when no drive
  // of the drive table holds it.
  std::string program(const std::string& relative = "") const;

  // Writes a host file (parents created) with the given bytes.
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_TEMP_DIR_H_
