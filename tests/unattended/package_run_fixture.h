// The package as a process over the test kit's installation, for the tests
// of what its command line answers. Drive C: holds the temporary folder,
// as /tmp does on a one-disk machine.
#ifndef TEF_TESTS_UNATTENDED_PACKAGE_RUN_FIXTURE_H_
#define TEF_TESTS_UNATTENDED_PACKAGE_RUN_FIXTURE_H_

#include <map>
#include <string>
#include <vector>

#include "tests/support/installation_fixture.h"
#include "tests/unattended/package_process.h"

namespace tef::testing {

class PackageRunFixture : public InstallationFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The package as built at SetUp, undamaged.
  void RestorePackage() const;
  // The package with one byte of its payload changed; the checksum
  // computed again or not.
  void DamagePayload(bool reseal) const;
  ProcessResult Run(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {}) const;
  // The environment of a machine whose trusted keys hold one key, which
  // signed nothing here: every package of these tests is refused.
  std::vector<std::string> TrustingEnvironment() const;

  // Every name below drive C: with what it is (a folder, a file's bytes, a
  // link's target) and when it last changed: two snapshots differ when
  // anything there was created, removed or written, even when put back.
  std::map<std::string, std::string> DriveC() const;

  static std::vector<std::string> Update(const std::string& folder) {
    return {"--unattended", "--accept-licence", "--folder", folder};
  }
  static std::vector<std::string> Check(const std::string& folder) {
    return {"--check", "--folder", folder};
  }

  std::string package_;
  std::string package_bytes_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_UNATTENDED_PACKAGE_RUN_FIXTURE_H_
