#include "package/package_report.h"

#include <iostream>
#include <stdexcept>

#include "base/folder_utils.h"
#include "codec/lzma_alone.h"
#include "messages/error_text.h"
#include "messages/errors.h"
#include "package/archive_lister.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/folder_lock.h"
#include "platform/path.h"
#include "platform/volumes.h"

namespace tef {
namespace {

const char* VerdictText(PackageVerdict verdict) {
  switch (verdict) {
    case PackageVerdict::kGood:
      return "good";
    case PackageVerdict::kSumMismatch:
      return "checksum mismatch";
    case PackageVerdict::kDamaged:
      return "damaged trailer (payload offset or unpacked size does not fit the file)";
  }
  return "";
}

// A private folder of its own below the temporary folder ($TMPDIR, else
// /tmp) for the decoded archive; removed with what it holds when done.
class WorkFolder {
 public:
  WorkFolder() {
    host_ = platform::ProcessTempPath("tefpack");
    if (!platform::TypedPathToProgram(host_, &path_) || !platform::CreatePrivateFolder(path_)) {
      throw std::runtime_error(host_ + ": cannot create the work folder (" +
                               Cp1251ToUtf8(platform::SystemErrorText(platform::LastError())) +
                               ")");
    }
  }
  ~WorkFolder() { DeleteFolder(path_); }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& Path() const { return path_; }  // a program path
  const std::string& HostPath() const { return host_; }

 private:
  std::string host_;
  std::string path_;
};

}  // namespace

bool ReportPackageCheck(const std::string& host_path, const std::string& shown,
                        std::ostream& out) {
  HostFile in(host_path, HostFile::Mode::kRead);
  PackageCheck check;
  const bool mismatch = CheckPackage(in, &check);
  out << shown << ": " << VerdictText(check.verdict) << "\n  size " << check.size
      << ", payload offset " << check.trailer.payload_offset << ", unpacked size "
      << check.trailer.unpacked_size << "\n  checksum stored " << check.trailer.sum << '/'
      << check.trailer.count << ", computed " << check.sum << '/' << check.count << '\n';
  return !mismatch;
}

void ListPackage(const std::string& host_path, const std::string& shown, std::ostream& out) {
  HostFile in(host_path, HostFile::Mode::kRead);
  PackageCheck check;
  if (CheckPackage(in, &check)) {
    throw std::runtime_error(shown + ": " + VerdictText(check.verdict));
  }
  in.Seek(check.trailer.payload_offset, 0);
  const WorkFolder work;
  {
    HostFile archive(work.HostPath() + "/archive", HostFile::Mode::kCreateNew);
    DecodeAlone(in, archive, nullptr);
    archive.Close();
  }
  ListArchive(work.Path() + "\\archive", out);
}

int RunCommand(const std::string& program, const std::function<int()>& body) {
  try {
    return body();
  } catch (const ZError& error) {
    std::cerr << program << ": " << Cp1251ToUtf8(ErrorLineText(error)) << '\n';
  } catch (const std::runtime_error& error) {
    std::cerr << program << ": " << error.what() << '\n';
  }
  return 1;
}

}  // namespace tef
