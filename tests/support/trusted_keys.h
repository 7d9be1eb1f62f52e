// Signing keys and a machine's trusted keys for one test.
//
//   TempDir dir;
//   const std::string id = MakeKeyPair(dir, "vendor");   // vendor.key, vendor.pub
//   ScopedTrustedKeys trust(dir.host("trusted"));        // TEF_TRUSTED_KEYS
//   trust.Add(dir.host("vendor.pub"));
#ifndef TEF_TESTS_SUPPORT_TRUSTED_KEYS_H_
#define TEF_TESTS_SUPPORT_TRUSTED_KEYS_H_

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace tef::testing {

// Makes the key pair NAME.key (unencrypted) and NAME.pub in dir with
// tefpack keygen; returns the key id as minisign prints it.
std::string MakeKeyPair(const TempDir& dir, const std::string& name);

// Makes the folder at host_path (0755) the trusted keys' folder by naming
// it in TEF_TRUSTED_KEYS, and puts the variable back when it goes.
class ScopedTrustedKeys {
 public:
  explicit ScopedTrustedKeys(const std::string& host_path);
  ~ScopedTrustedKeys();
  ScopedTrustedKeys(const ScopedTrustedKeys&) = delete;
  ScopedTrustedKeys& operator=(const ScopedTrustedKeys&) = delete;

  // Copies the public key file at host_path into the folder (0644).
  void Add(const std::string& public_key) const;
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::optional<std::string> previous_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_SUPPORT_TRUSTED_KEYS_H_
