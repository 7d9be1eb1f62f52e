#include "tests/unattended/package_run_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/package_fixture.h"

namespace tef::testing {

namespace fs = std::filesystem;

void PackageRunFixture::SetUp() {
  InstallationFixture::SetUp();
  fs::create_directories(dir_.host("c/tmp"));
  setenv("TMPDIR", dir_.host("c/tmp").c_str(), 1);
  package_ = BuildPackage(TEF5_291_PATH);
  ::chmod(package_.c_str(), 0755);
  package_bytes_ = dir_.ReadFile("package");
}

void PackageRunFixture::TearDown() {
  unsetenv("TMPDIR");
  InstallationFixture::TearDown();
}

void PackageRunFixture::RestorePackage() const { dir_.WriteFile("package", package_bytes_); }

void PackageRunFixture::DamagePayload(bool reseal) const {
  std::string bytes = package_bytes_;
  const std::uint32_t payload_offset = Get32(bytes, bytes.size() - 16);
  bytes[payload_offset + 40] ^= 0x55;
  if (reseal) Reseal(&bytes);
  dir_.WriteFile("package", bytes);
}

ProcessResult PackageRunFixture::Run(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment) const {
  return RunProcess(package_, arguments, dir_.host(), environment);
}

std::vector<std::string> PackageRunFixture::TrustingEnvironment() const {
  const std::string folder = dir_.host("trusted");
  if (!fs::exists(folder)) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    std::string output;
    EXPECT_EQ(RunTefpack("keygen --no-password -o '" + folder + "/other'", &output), 0) << output;
    fs::remove(folder + "/other.key");
  }
  return {"TEF_TRUSTED_KEYS=" + folder};
}

std::map<std::string, std::string> PackageRunFixture::DriveC() const {
  std::map<std::string, std::string> names;
  const fs::path root = dir_.host("c");
  const auto changed = [](const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return " changed " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
  };
  names["."] = "folder" + changed(root);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    std::string what;
    if (entry.is_symlink()) {
      what = "link to " + fs::read_symlink(path).string();
    } else if (entry.is_directory()) {
      what = "folder";
    } else {
      what = "file " + dir_.ReadFile(fs::relative(path, dir_.path()).string());
    }
    names[fs::relative(path, root).string()] = what + changed(path);
  }
  return names;
}

}  // namespace tef::testing
