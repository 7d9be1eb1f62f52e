/*
 * Creates a uniquely named folder with mkdtemp under TMPDIR, or /tmp when that is unset or empty,
 * and removes it on destruction; relative paths are joined to it for host paths, program paths,
 * writes and reads, which throw on failure.
 */
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "tests/support/temp_dir.h"

#include "platform/path.h"

namespace tef::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tef_test_XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Errors are kept in ec rather than thrown, so nothing escapes the destructor and the removal is
  // best effort.
  std::error_code ec;
  // Read-only folders would stop the removal: give the owner write access back.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Symbolic links to folders are skipped so that permissions outside the temporary folder are
    // not changed.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  // The iterator does not visit the top folder itself.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::host(const std::string& relative) const {
  return relative.empty() ? path_.string() : (path_ / relative).string();
}

std::string TempDir::program(const std::string& relative) const {
  std::string program_path;
  if (!platform::ToProgramPath(host(relative), &program_path)) {
    throw std::runtime_error("no drive holds " + host(relative));
  }
  return program_path;
}

void TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
  const fs::path target = path_ / relative;
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state after the write covers both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

std::string TempDir::ReadFile(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + (path_ / relative).string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tef::testing
