// A full disk, made real with RLIMIT_FSIZE in a child process (SIGXFSZ
// ignored, so the write fails with EFBIG instead of ending the process).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "messages/errors.h"
#include "recfile/flbase.h"
#include "recfile/sfile.h"
#include "tests/recfile/plainfile_test_util.h"
#include "tests/support/raises.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using ::tef::testing::ProgramName;
using ::tef::testing::TempDir;

constexpr rlim_t kLimit = 64 * 1024;

void LimitFileSize() {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {kLimit, kLimit};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
}

// Exits 0 when a write past the limit raised the system error object.
void WriteSFilePastTheLimit(const std::string& name) {
  LimitFileSize();
  const std::string block(10000, 'x');
  std::optional<ZError> error;
  const bool system_error = static_cast<bool>(testing::Raises<ZError>(
      [&] {
        SFile file(name, ZFileMode::kReplace);
        for (int i = 0; i < 10; ++i) file.SWrite(block.data(), static_cast<int>(block.size()));
      },
      99, std::nullopt, &error));
  if (!error) std::_Exit(2);
  std::_Exit(system_error && error->Text().find("[Win=0000001B]") != std::string::npos ? 0 : 1);
}

// Exits 0 when a write past the limit returned 0 and recorded EFBIG.
void WriteTSFilePastTheLimit(const std::string& name) {
  LimitFileSize();
  const std::string block(10000, 'x');
  TSFile file;
  if (!file.Open(name, EFileMode::kWriteReplace)) std::_Exit(3);
  for (int i = 0; i < 10; ++i) {
    if (file.Write(block) == 0) {
      std::_Exit(file.GNumErr() == static_cast<std::uint32_t>(EFBIG) ? 0 : 1);
    }
  }
  std::_Exit(2);
}

TEST(PlainFileFullDiskTest, SFileWriteRaises) {
  TempDir dir;
  EXPECT_EXIT(WriteSFilePastTheLimit(ProgramName(dir, "full.dat")), ::testing::ExitedWithCode(0),
              "");
}

TEST(PlainFileFullDiskTest, TSFileWriteRecordsTheSystemError) {
  TempDir dir;
  EXPECT_EXIT(WriteTSFilePastTheLimit(ProgramName(dir, "full.dat")), ::testing::ExitedWithCode(0),
              "");
}

}  // namespace
}  // namespace tef
