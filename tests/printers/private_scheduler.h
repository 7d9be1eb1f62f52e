// A CUPS scheduler of the test's own, and the switches that point this
// process's libcups at a print server.
#ifndef TEF_TESTS_PRINTERS_PRIVATE_SCHEDULER_H_
#define TEF_TESTS_PRINTERS_PRIVATE_SCHEDULER_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tef::testing {

// cupsd with its configuration, spool, state and logs in a temporary
// folder, listening only on a socket there. The constructor returns once the
// scheduler accepts connections and throws (with the scheduler's log) when
// it does not come up; the destructor stops it by its process id.
class PrivateScheduler {
 public:
  PrivateScheduler();
  ~PrivateScheduler();
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;

  // The server name for CUPS_SERVER: the socket's path.
  const std::string& server() const { return socket_; }

  // lpadmin against this scheduler; throws with lpadmin's output on failure.
  void Admin(const std::vector<std::string>& arguments) const;
  // An enabled printer without a driver, printing to `device_uri`.
  void AddPrinter(const std::string& name, const std::string& device_uri) const;

 private:
  void WaitUntilReady();
  // Ends the scheduler by its process id: SIGTERM, then SIGKILL if it lingers.
  void Stop();
  std::string Logs() const;

  TempDir dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

// Points libcups in this process at `server` through CUPS_SERVER, dropping
// the server it had cached. The first call also shields the process from the
// machine's and the user's client settings (client.conf, lpoptions, LPDEST,
// PRINTER), which would otherwise choose the default printer.
void UseCupsServer(const std::string& server);

}  // namespace tef::testing

#endif  // TEF_TESTS_PRINTERS_PRIVATE_SCHEDULER_H_
