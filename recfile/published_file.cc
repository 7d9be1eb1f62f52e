#include "recfile/published_file.h"

#include "base/real_name.h"
#include "messages/out.h"
#include "platform/file.h"

namespace tef {
namespace {

platform::StagedFile Stage(const std::string& name, PublishedFile::Replace replace) {
  if (replace == PublishedFile::Replace::kAfterAsking) ConfirmReplace(name);
  platform::StagedFile staged = platform::StagedFile::Begin(name);
  if (!staged.valid()) OutSystemError(name);
  return staged;
}

}  // namespace

// The SFile holds a descriptor of its own for the staged file: StagedFile
// keeps the one Publish syncs, closes and renames by.
PublishedFile::PublishedFile(const std::string& name, Replace replace)
    : name_(GetRealName(name)),
      staged_(Stage(name_, replace)),
      file_(name_, platform::OsFile::Duplicate(staged_.fd())) {}

void PublishedFile::Publish() {
  file_.Close();
  const std::string folder = staged_.host_folder();
  if (!staged_.Publish() || !platform::SyncHostFolder(folder)) OutSystemError(name_);
}

}  // namespace tef
