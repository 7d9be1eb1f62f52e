// Faults of the whole update. The update runs below the windows, as the
// licence dialog and the main window call it (unpacking, the folder check,
// the update, the scratch folder removed at exit), in a forked child, so
// that a file size limit or a kill ends only the child. Every test ends
// with ExpectNothingLost.
#ifndef TEF_TESTS_UPDATE_FAULT_FIXTURE_H_
#define TEF_TESTS_UPDATE_FAULT_FIXTURE_H_

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/installation_fixture.h"

namespace tef::testing {

// The paths whose content differs between two trees, for failure messages
// that would otherwise print whole files.
std::string Differing(const Tree& a, const Tree& b);

class FaultFixture : public InstallationFixture {
 public:
  // Where a file size limit starts to hold.
  enum class Phase { kUnpack, kApply };

  struct Fault {
    std::optional<rlim_t> file_size_limit;
    Phase phase = Phase::kUnpack;
    // Runs in the child after unpacking, before the folder check.
    std::function<void()> before_apply;
    // Runs in the child when the update has returned, before message 1600.
    std::function<void()> after_apply;
    // SIGKILL this many seconds after the child starts the update (it may
    // finish first). The child's own timer sends it, so the time the fork
    // takes does not count.
    std::optional<double> kill_after;
  };

  struct Outcome {
    bool completed = false;  // message 1600 reached
    bool killed = false;
    // Seconds the child took to unpack and in all (not known when killed).
    double unpack_seconds = 0;
    double seconds = 0;
    // UTF-8 texts of the messages and error reports the run showed.
    std::vector<std::string> shown;
    std::string Shown() const;
  };

 protected:
  void SetUp() override;

  // The file sets of the usual package: a program of several pieces,
  // small files, a library file of 30000 bytes.
  static std::vector<ArchiveEntry> UsualEntries();
  // Product files all shorter than the configuration file.
  static std::vector<ArchiveEntry> TinyEntries();
  // Some 150 files, a few megabytes in all: an update long enough to be
  // killed part way.
  static std::vector<ArchiveEntry> ManyEntries();
  // The i-th of a run of generated files, placed in turn in set 1's EXE,
  // set 3's Doc, set 4's LBN and set 5's LBN.
  static ArchiveEntry PlacedInTurn(int i, std::string name, std::string content);

  // A fresh installation C:\inst (edition 2.9.0, selector 0), no scratch
  // folder, and a package carrying entries; returns the package's host path
  // and sets expected_, archived_ and outside_.
  std::string Prepare(const std::vector<ArchiveEntry>& entries);
  // The files the sets of selector 0 write, as the archive carries them.
  static Tree ArchivedFiles(const std::vector<ArchiveEntry>& entries);
  // The installation after a complete update with entries.
  Tree ExpectedAfter(const std::vector<ArchiveEntry>& entries) const;
  // Back to the installation before any update, no scratch folder.
  void ResetInstallation();

  // The whole update of C:\inst from package in a forked child.
  Outcome RunChild(const std::string& package, const Fault& fault);
  Outcome RunChild(const std::string& package);

  // Every product file is either as before, wholly new, or (a reference copy
  // the archive carries) as the archive carries it; the configuration file
  // is as before, marked as under way, or updated; every file of the
  // folder before is still there; no file or folder outside the
  // installation and the scratch folder changed since SetUp (or the last
  // ResetInstallation). Left-over staging files are allowed only after a
  // kill or a power cut, where no cleanup can run.
  void ExpectNothingLost(bool after_kill = false) const;

  // Everything below the test's folder but the installation and the
  // scratch folder: relative path -> content ("<dir>" for a folder, "->"
  // and the target for a link).
  Tree Outside() const;

  static std::string Marked(const std::string& cfg);

  Tree expected_;
  Tree archived_;
  Tree outside_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_UPDATE_FAULT_FIXTURE_H_
