// The update archive's digest: taken over writes of any size, it admits the
// file written and nothing else, at every chunk boundary.
#include "package/archive_digest.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "codec/byte_stream.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

class FileSink : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  void Write(const char* buf, std::size_t n) override {
    ASSERT_EQ(write(fd_, buf, n), static_cast<ssize_t>(n));
  }

 private:
  int fd_;
};

TEST(ArchiveDigestTest, AdmitsTheBytesWrittenAndNoOther) {
  testing::TempDir dir;
  constexpr std::size_t kChunk = kArchiveDigestChunk;
  const std::size_t sizes[] = {0, 1, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 12345};
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + i / 7);
    const std::string path = dir.host("archive");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    FileSink file(fd);
    DigestingSink digesting(file);
    // Writes of an odd size, so that chunks end inside them.
    for (std::size_t at = 0; at < size; at += 1000003) {
      digesting.Write(bytes.data() + at, std::min<std::size_t>(1000003, size - at));
    }
    const ArchiveDigest digest = digesting.Finish();
    EXPECT_EQ(digest.size, size);
    EXPECT_TRUE(ArchiveMatches(fd, digest, "archive"));
    if (size > 0) {
      // The last byte changed, then put back.
      const char changed = static_cast<char>(bytes.back() ^ 0x40);
      ASSERT_EQ(pwrite(fd, &changed, 1, static_cast<off_t>(size - 1)), 1);
      EXPECT_FALSE(ArchiveMatches(fd, digest, "archive"));
      ASSERT_EQ(pwrite(fd, &bytes.back(), 1, static_cast<off_t>(size - 1)), 1);
      ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size - 1)), 0);
      EXPECT_FALSE(ArchiveMatches(fd, digest, "archive"));
      ASSERT_EQ(pwrite(fd, &bytes.back(), 1, static_cast<off_t>(size - 1)), 1);
      EXPECT_TRUE(ArchiveMatches(fd, digest, "archive"));
    }
    ASSERT_EQ(pwrite(fd, "x", 1, static_cast<off_t>(size)), 1);
    EXPECT_FALSE(ArchiveMatches(fd, digest, "archive"));
    close(fd);
  }
}

}  // namespace
}  // namespace tef
