#include "platform/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tef::platform {
namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Both ends of a fresh pipe, each in its own owner.
struct Pipe {
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read = Descriptor(fds[0]);
      write = Descriptor(fds[1]);
    }
  }
  Descriptor read;
  Descriptor write;
};

TEST(DescriptorTest, OneOwnerClosesEachDescriptorOnce) {
  Pipe pipe;
  ASSERT_TRUE(pipe.read.valid() && pipe.write.valid());
  const int read_fd = pipe.read.get();
  const int write_fd = pipe.write.get();

  Descriptor moved(std::move(pipe.read));
  EXPECT_FALSE(pipe.read.valid());
  EXPECT_EQ(moved.get(), read_fd);

  // Assignment closes what the target held; the source gives its own up.
  moved = std::move(pipe.write);
  EXPECT_FALSE(IsOpen(read_fd));
  EXPECT_FALSE(pipe.write.valid());
  EXPECT_EQ(moved.get(), write_fd);

  // Released, the descriptor outlives its former owner.
  int released;
  {
    Descriptor owner(std::move(moved));
    released = owner.release();
    EXPECT_FALSE(owner.valid());
  }
  EXPECT_EQ(released, write_fd);
  ASSERT_TRUE(IsOpen(released));
  { Descriptor closer(released); }
  EXPECT_FALSE(IsOpen(released));
}

TEST(DescriptorTest, CloseReportsTheFailureAndNeverClosesTwice) {
  Pipe pipe;
  ASSERT_TRUE(pipe.read.valid());
  const int fd = pipe.read.get();
  ASSERT_EQ(close(fd), 0);  // closed behind the owner's back

  errno = 0;
  EXPECT_FALSE(pipe.read.Close());
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(pipe.read.valid());
  EXPECT_TRUE(pipe.read.Close());  // nothing left to close

  EXPECT_TRUE(pipe.write.Close());
  EXPECT_FALSE(pipe.write.valid());
}

TEST(DescriptorTest, DestructorKeepsTheLastError) {
  const int fd = dup(STDERR_FILENO);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(close(fd), 0);
  errno = ENOSPC;
  { Descriptor stale(fd); }  // its close fails with EBADF
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(Descriptor(-5).valid());
}

}  // namespace
}  // namespace tef::platform
