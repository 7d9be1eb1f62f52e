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
  // Resolves name (GetRealName) and stages an empty file beside it. With
  // ask_before_replacing an existing file is replaced only as SFile's mode 2
  // agrees (ConfirmReplace). Failures raise through OutSystemError(name).
  PublishedFile(const std::string& name, bool ask_before_replacing);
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
