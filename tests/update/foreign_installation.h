// An installation that belongs to another user (nobody), updated by root
// running the real package as its own process, the way an administrator
// updates a user's machine: the package started and waited for, a picture
// of everything on the disk (owners, modes and link counts too), and a
// process of the installation's owner that swaps two names while the
// update runs.
#ifndef TEF_TESTS_UPDATE_FOREIGN_INSTALLATION_H_
#define TEF_TESTS_UPDATE_FOREIGN_INSTALLATION_H_

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/update/fault_fixture.h"

namespace tef::testing {

inline constexpr uid_t kNobody = 65534;

// Gives root and everything below it (links themselves, not what they lead
// to) to owner, as user and group.
void GiveTree(const std::filesystem::path& root, uid_t owner);

// Every entry below root but the excluded ones (paths relative to root; a
// folder with all it holds): relative path -> type, permissions, owner,
// group, the link count of anything but a folder, and a file's bytes or a
// link's target.
Tree DiskPicture(const std::filesystem::path& root, const std::set<std::string>& excluded);

// The entries of two pictures that differ, each with the start of what it
// was and is, for failure messages.
std::string Changes(const Tree& before, const Tree& after);

// The regular files below root, links to folders and files followed:
// relative path (by the links' names) -> bytes.
Tree FollowedTree(const std::filesystem::path& root);

// Whether any regular file below root (links not followed) holds bytes.
std::vector<std::string> FilesHolding(const std::filesystem::path& root, const std::string& bytes);

struct PackageResult {
  int exit_code = -1;  // -1 when it did not exit by itself
  std::string err;     // standard error
  std::string out;     // standard output
};

// A process of user (and group) `user` that exchanges the names a and b,
// one of them a symbolic link, (renameat2 RENAME_EXCHANGE) again and again,
// a short pause between two exchanges, until stopped, at most
// max_exchanges times and for at most max_seconds. An exchange that fails
// (a name missing for now) is tried again after the pause. Once neither
// name is a link (the update replaced the link by its own file) it stops:
// from then on it would only move the update's files about.
class NameSwapper {
 public:
  NameSwapper(const std::string& a, const std::string& b, uid_t user, int max_exchanges,
              double max_seconds);
  ~NameSwapper();
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;

  // Ends the process (an exchange is never half made); returns how many
  // exchanges it made.
  int Stop();

 private:
  pid_t pid_ = -1;
  int* exchanges_ = nullptr;  // shared with the process
};

// After a NameSwapper of at and link (a symbolic link when it started):
// when the link stands at `at`, exchanges the two names back (or moves it
// back when nothing is at link). A link that the update replaced is not
// put back.
void PutBack(const std::string& at, const std::string& link);

class ForeignInstallationTest : public FaultFixture {
 protected:
  void SetUp() override;

  // Some sixty files in every folder the update writes to: enough steps
  // for a swap to fall between two of them.
  static std::vector<ArchiveEntry> SwapEntries();

  // Builds package_ over the release image, carrying entries, with a fresh
  // installation (ResetForeignInstallation) and expected_ for it.
  void MakeRunnablePackage(const std::vector<ArchiveEntry>& entries);
  // The installation C:\inst before the update, everything in it nobody's.
  void ResetForeignInstallation();

  static std::vector<std::string> UpdateArguments() {
    return {"--unattended", "--accept-licence", "--folder", "C:\\inst"};
  }
  // Starts the package with the drive table drives (the test's own when
  // empty) and the arguments given; its standard output and error go below
  // run/.
  pid_t StartPackage(const std::string& drives = "",
                     const std::vector<std::string>& arguments = UpdateArguments()) const;
  // Waits for a started package, killing it after seconds.
  PackageResult WaitPackage(pid_t pid, double seconds = 60) const;
  PackageResult RunPackage(const std::string& drives = "",
                           const std::vector<std::string>& arguments = UpdateArguments()) const {
    return WaitPackage(StartPackage(drives, arguments));
  }

  // DiskPicture of the test's folder, without the scratch folders, the
  // package's output and the extra names given.
  Tree Disk(std::set<std::string> excluded = {}) const;
  // The same without the installation.
  Tree OutsideInstallation(std::set<std::string> excluded = {}) const {
    excluded.insert("c/inst");
    return Disk(std::move(excluded));
  }

  std::string package_;
  // The user the package runs as; 0 for root.
  uid_t run_as_ = 0;

 private:
  // Where each started package's standard error goes.
  mutable std::map<pid_t, std::string> error_files_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_UPDATE_FOREIGN_INSTALLATION_H_
