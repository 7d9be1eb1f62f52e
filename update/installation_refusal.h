// Installations the update must not, or cannot, write: found before
// anything is written, and raised as error objects of their own kind, so
// that a run without windows answers each with an exit code of its own and
// the windows show their words like any other error's.
#ifndef TEF_UPDATE_INSTALLATION_REFUSAL_H_
#define TEF_UPDATE_INSTALLATION_REFUSAL_H_

#include <string>

#include "messages/errors.h"
#include "platform/owner_chase.h"

namespace tef {

class InstallationRefused : public ZError {
 public:
  enum class Why {
    // The owners of the way, or of what lies on it, make it no folder to
    // update (platform/owner_chase.h): someone else could change what it
    // leads to.
    kUnsafe,
    // A folder or file the update writes that whoever it acts as may not
    // write, or a folder it writes into that belongs to someone other than
    // the installation's owner.
    kNotWritable,
  };

  InstallationRefused(Why why, std::string text) : ZError(std::move(text), 0), why_(why) {}
  Why why() const { return why_; }

 private:
  Why why_;
};

// The words of an owners' refusal (Windows-1251): where on the way to the
// folder (a program path, named in them) and why.
std::string UnsafeFolderText(const platform::ChaseRefusal& refusal, const std::string& folder);

// A host path as the program shows it: its program path where a drive holds
// it, else the host path itself.
std::string ShownHostPath(const std::string& host_path);

[[noreturn]] void RefuseUnsafe(const platform::ChaseRefusal& refusal, const std::string& folder);
// shown names the folder or file (a program path); reason says why, as a
// clause ("принадлежит другому пользователю ...").
[[noreturn]] void RefuseNotWritable(const std::string& shown, const std::string& reason);

}  // namespace tef

#endif  // TEF_UPDATE_INSTALLATION_REFUSAL_H_
