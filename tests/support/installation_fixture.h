// The machine of the update's tests: drive C: a temporary folder holding
// an installation at C:\inst, and update packages made by tefpack from a
// fixture tree (or from a crafted archive, for what tefpack refuses to
// build). The window tests drive the program over it; the core's tests
// call the update directly.
#ifndef TEF_TESTS_SUPPORT_INSTALLATION_FIXTURE_H_
#define TEF_TESTS_SUPPORT_INSTALLATION_FIXTURE_H_

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/recording_presenter.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef::testing {

// Files below a folder: relative host path -> content.
using Tree = std::map<std::string, std::string>;

// One product file of a crafted archive (texts Windows-1251).
struct ArchiveEntry {
  int set;
  std::string folder;
  std::string name;
  std::string content;
};

class InstallationFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The installation C:\inst: configuration of the edition and selector
  // (2644 bytes with flag words 0x181, 0x3FF, 0x1, then a tail), old
  // product files, empty reference folders.
  void MakeInstallation(const std::string& edition, int selector);
  static std::string CfgFile(const std::string& edition, int selector);
  // The configuration file after the update of CfgFile(edition, selector).
  static std::string UpdatedCfgFile(const std::string& edition, int selector);

  // A package built by tefpack from the fixture tree over the program image
  // at the host path image (a stand-in image when empty), signed with the
  // secret key file at the host path secret_key (an unencrypted one) unless
  // that is empty; a host path.
  std::string BuildPackage(const std::string& image = "", const std::string& secret_key = "");
  // The update archive of entries, written with the record-file library at
  // the host path; and a package carrying it.
  void WriteArchive(const std::string& host_path, const std::vector<ArchiveEntry>& entries);
  std::string CraftedPackage(const std::vector<ArchiveEntry>& entries);
  // A package carrying the archive bytes at archive_host (removed after),
  // written to the host path package.
  void PackageOf(const std::string& archive_host, const std::string& package);

  Tree Installation() const;
  // The installation after a complete update with the selector.
  Tree ExpectedInstallation(const std::string& edition, int selector) const;
  bool ScratchExists() const;
  // The texts of the messages shown so far, converted to UTF-8.
  std::vector<std::string> Messages() const;

  TempDir dir_;
  std::optional<ScopedDrives> drives_;
  RecordingPresenter presenter_;
  Tree initial_;
};

// UTF-8 of the message number shows with no values.
std::string Composed(int number);

// Fails unless text holds each of parts, each after the one before it (a
// run log's lines, say).
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts);

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_INSTALLATION_FIXTURE_H_
