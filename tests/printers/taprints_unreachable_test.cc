// TAPrints when no scheduler answers: every listing is empty with no
// default, and nothing hangs.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "printers/taprints.h"
#include "tests/printers/printers_test_util.h"
#include "tests/printers/private_scheduler.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using testing::kVariants;
using testing::TempDir;
using testing::UseCupsServer;
using testing::Variant;

// Ends the test process with a message when the guarded scope has not been
// left within the limit: a hang would otherwise only show as a stuck run.
class HangGuard {
 public:
  HangGuard(const char* what, std::chrono::seconds limit)
      : watcher_([this, what, limit] {
          std::unique_lock lock(mutex_);
          if (!left_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "%s: no return within %lld s, the caller hangs\n", what,
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    left_.notify_one();
    watcher_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable left_;
  bool done_ = false;
  std::thread watcher_;
};

constexpr auto kHangLimit = std::chrono::seconds(60);

// A socket that has been set up as far as `listen` and is never served.
class Socket {
 public:
  explicit Socket(int domain) : fd_(socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (fd_ < 0) throw std::runtime_error("socket failed");
  }
  ~Socket() { close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // A loopback port that refuses connections: bound (so no one else takes
  // it) but not listening. Returns "127.0.0.1:port".
  std::string BindLoopback() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("cannot bind a loopback port");
    }
    return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }

  // A local socket whose connections queue up and are never accepted or
  // answered: a scheduler that is stuck.
  void ListenMute(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, 8) != 0) {
      throw std::runtime_error("cannot listen on " + path);
    }
  }

 private:
  int fd_;
};

void ExpectNothingListed(const std::string& server) {
  UseCupsServer(server);
  for (const Variant& variant : kVariants) {
    HangGuard guard(variant.name, kHangLimit);
    TAPrints printers;
    PrnList list;
    EXPECT_EQ((printers.*variant.list)(list), -1) << variant.name << " on " << server;
    EXPECT_TRUE(list.empty()) << variant.name << " on " << server;
  }
  HangGuard guard("GetDefaultPrn", kHangLimit);
  TAPrints printers;
  std::string name = "unchanged";
  EXPECT_EQ(printers.GetDefaultPrn(name), -1) << server;
  EXPECT_EQ(name, "unchanged") << server;
}

TEST(PrintersWithoutSchedulerTest, NoSocketGivesNothing) {
  const TempDir dir;
  ExpectNothingListed(dir.host("no-scheduler.sock"));
}

TEST(PrintersWithoutSchedulerTest, RefusedLoopbackPortGivesNothing) {
  Socket port(AF_INET);
  ExpectNothingListed(port.BindLoopback());
}

TEST(PrintersWithoutSchedulerTest, SchedulerThatNeverAnswersGivesNothing) {
  const TempDir dir;
  Socket mute(AF_UNIX);
  mute.ListenMute(dir.host("mute.sock"));
  UseCupsServer(dir.host("mute.sock"));
  HangGuard guard("listing a mute scheduler", kHangLimit);
  TAPrints printers;
  PrnList list;
  EXPECT_EQ(printers.GetListPrnAll(list), -1);
  EXPECT_TRUE(list.empty());
  std::string name = "unchanged";
  EXPECT_EQ(printers.GetDefaultPrn(name), -1);
  EXPECT_EQ(name, "unchanged");
}

}  // namespace
}  // namespace tef
