// A FileSystem (platform/file_system.h) whose Sync or Close fails with EIO,
// installed for the life of the object and the previous one restored after.
// The failing Close still closes: the descriptor is gone either way.
#ifndef TEF_TESTS_SUPPORT_FAILING_FILE_SYSTEM_H_
#define TEF_TESTS_SUPPORT_FAILING_FILE_SYSTEM_H_

#include <filesystem>

#include "platform/file_system.h"

namespace tef::testing {

class FailingFileSystem : public platform::FileSystem {
 public:
  enum class Call { kSync, kClose };

  explicit FailingFileSystem(Call failing);
  ~FailingFileSystem() override;
  FailingFileSystem(const FailingFileSystem&) = delete;
  FailingFileSystem& operator=(const FailingFileSystem&) = delete;

  bool Sync(int fd) override;
  bool Close(int fd) override;

 private:
  Call failing_;
  platform::FileSystem* previous_;
};

// Whether folder holds a staging file (a name starting with kStagingMark).
bool HoldsStagingFile(const std::filesystem::path& folder);

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_FAILING_FILE_SYSTEM_H_
