/*
 * Saves the current folder and any TEF_DRIVES value, installs the given table and reloads the
 * drives; the destructor restores the variable, or unsets it when none was set, reloads, then
 * returns to the saved folder.
 */
#include <cstdlib>
#include <stdexcept>

#include "platform/drives.h"
#include "platform/path.h"
#include "tests/support/scoped_drives.h"

namespace tef::testing {

ScopedDrives::ScopedDrives(const std::string& table_text)
    : previous_folder_(platform::CurrentHostFolder()) {
  if (const char* previous = std::getenv("TEF_DRIVES")) previous_spec_ = previous;
  setenv("TEF_DRIVES", table_text.c_str(), 1);
  platform::ReloadDrives();
}

ScopedDrives::~ScopedDrives() {
  if (previous_spec_) {
    setenv("TEF_DRIVES", previous_spec_->c_str(), 1);
  } else {
    unsetenv("TEF_DRIVES");
  }
  platform::ReloadDrives();
  platform::SetCurrentHostFolder(previous_folder_);
}

}  // namespace tef::testing
