// A drive table for one test: sets TEF_DRIVES and rebuilds the table, and
// restores both (and the current folder) when the object goes.
//
//   TempDir dir;
//   ScopedDrives drives("C=fixed:" + dir.host("c") + ";D=removable:" + dir.host("d"));
#ifndef TEF_TESTS_SUPPORT_SCOPED_DRIVES_H_
#define TEF_TESTS_SUPPORT_SCOPED_DRIVES_H_

#include <optional>
#include <string>

namespace tef::testing {

class ScopedDrives {
 public:
  explicit ScopedDrives(const std::string& table_text);
  ~ScopedDrives();
  ScopedDrives(const ScopedDrives&) = delete;
  ScopedDrives& operator=(const ScopedDrives&) = delete;

 private:
  std::optional<std::string> previous_spec_;
  std::string previous_folder_;  // host path
};

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_SCOPED_DRIVES_H_
