// PublishedFile: a new file written whole and then put in place of a name
// (platform/publish.h). Readers see the old file or the new one, a link at
// the name is replaced, never written through, and a failure or an object
// dropped unpublished leaves the name as it was.
#ifndef TEF_RECFILE_PUBLISHED_FILE_H_
#define TEF_RECFILE_PUBLISHED_FILE_H_

#include <string>

#include "platform/publish.h"
#include "recfile/sfile.h"

namespace tef {

class PublishedFile {
 public:
  // How an existing file at the name is treated: replaced only when SFile's
  // mode 2 question is answered yes (ConfirmReplace), or replaced silently.
  enum class Replace { kAfterAsking, kSilently };

  // Resolves name (GetRealName) and stages an empty file beside it.
  // Failures raise through OutSystemError(name).
  PublishedFile(const std::string& name, Replace replace);
  PublishedFile(const PublishedFile&) = delete;
  PublishedFile& operator=(const PublishedFile&) = delete;

  // The staged file, open for reading and writing (mode 4), shown as name.
  SFile& file() { return file_; }

  // Closes the file (checked), makes it durable, renames it over the name
  // and syncs the folder. A failure raises through OutSystemError(name);
  // the name is then as it was, unless only the folder sync failed.
  void Publish();

 private:
  std::string name_;
  platform::StagedFile staged_;
  SFile file_;
};

}  // namespace tef

#endif  // TEF_RECFILE_PUBLISHED_FILE_H_
