/*
 * Helpers for signing tests: MakeKeyPair has tefpack write an unencrypted key pair and returns its
 * public key's id as text. ScopedTrustedKeys points the trusted-keys variable at a folder for its
 * lifetime, and Add copies public key files into that folder.
 */
#include "tests/support/trusted_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "package/signing_keys.h"
#include "package/trusted_keys.h"
#include "tests/support/package_fixture.h"

namespace tef::testing {

namespace fs = std::filesystem;

std::string MakeKeyPair(const TempDir& dir, const std::string& name) {
  EXPECT_EQ(RunTefpack("keygen --no-password -o '" + dir.host(name) + "'"), 0);
  return KeyIdText(ReadPublicKeyFile(dir.host(name + ".pub")).id);
}

ScopedTrustedKeys::ScopedTrustedKeys(const std::string& host_path) : folder_(host_path) {
  // Keeps any earlier value so the destructor can put it back.
  if (const char* previous = std::getenv(kTrustedKeysVariable)) previous_ = previous;
  fs::create_directories(folder_);
  chmod(folder_.c_str(), 0755);
  setenv(kTrustedKeysVariable, folder_.c_str(), 1);
}

ScopedTrustedKeys::~ScopedTrustedKeys() {
  if (previous_) {
    setenv(kTrustedKeysVariable, previous_->c_str(), 1);
  } else {
    unsetenv(kTrustedKeysVariable);
  }
}

void ScopedTrustedKeys::Add(const std::string& public_key) const {
  // A key with the same file name replaces the earlier copy.
  const fs::path copy = fs::path(folder_) / fs::path(public_key).filename();
  fs::copy_file(public_key, copy, fs::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0644);
}

}  // namespace tef::testing
