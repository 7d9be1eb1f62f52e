#include "unattended/package_commands.h"

#include <charconv>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>

#include "messages/error_text.h"
#include "messages/errors.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "package/package_report.h"
#include "package/package_signature.h"
#include "package/trusted_keys.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "unattended/exit_codes.h"
#include "update/config_record.h"
#include "update/unpack_package.h"

namespace tef {
namespace {

// RunCommand, the text of the error it prints kept as the report's message.
int RunNoting(RunReport* report, const std::function<int()>& body) {
  return RunCommand(kPackageName, [&] {
    try {
      return body();
    } catch (const ZError& error) {
      report->message = Cp1251ToUtf8(ErrorLineText(error));
      throw;
    } catch (const std::runtime_error& error) {
      report->message = error.what();
      throw;
    }
  });
}

// What the package's trailer and signature block say, read without summing
// its bytes: its size, a trailer that does not fit, the signature.
PackageJudgement LaidOut(const std::string& package_path) {
  HostFile package(package_path, HostFile::Mode::kRead);
  PackageCheck check;
  ReadPackageLayout(package, &check);
  PackageJudgement judged;
  judged.size = check.size;
  if (check.verdict == PackageVerdict::kDamaged) judged.checksum = check.verdict;
  judged.signature = ReadPackageSignature(package, check);
  return judged;
}

// A stream buffer that passes what is written on to out and keeps a copy.
class CopyingBuffer final : public std::streambuf {
 public:
  explicit CopyingBuffer(std::ostream& out) : out_(out) {}
  const std::string& copy() const { return copy_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* bytes, std::streamsize n) override {
    copy_.append(bytes, static_cast<std::size_t>(n));
    out_.write(bytes, n);
    return out_ ? n : 0;
  }

 private:
  std::ostream& out_;
  std::string copy_;
};

// The product files of a listing as ListArchive writes it: a line
// "set N (...)" opens each file set, and a line
// "  folder\name  size" follows for each of its files. The size is the
// last word, so blanks inside a name are kept.
std::vector<ListedFile> ListedFiles(const std::string& listing) {
  constexpr std::string_view kLogicalFile = "set ";
  constexpr std::string_view kIndent = "  ";
  std::vector<ListedFile> files;
  int set = 0;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const char* end = line.data() + line.size();
    if (line.starts_with(kLogicalFile)) {
      std::from_chars(line.data() + kLogicalFile.size(), end, set);
      continue;
    }
    const std::size_t gap = line.rfind(kIndent);
    if (!line.starts_with(kIndent) || gap == 0) continue;
    ListedFile file;
    file.set = set;
    file.path = line.substr(kIndent.size(), gap - kIndent.size());
    std::from_chars(line.data() + gap + kIndent.size(), end, file.size);
    files.push_back(file);
  }
  return files;
}

}  // namespace

std::string PackageName(const std::string& package_path) {
  // The program's own image, or the descriptor the windows were handed it
  // by: named by the file the link leads to.
  if (!package_path.starts_with("/proc/self/")) return package_path;
  const std::string file = platform::LinkTarget(package_path);
  // Started from memory (by the verifier), the image has no file name.
  if (file.starts_with("/memfd:")) return kPackageName;
  return file.empty() ? package_path : file;
}

int PrintVersion() {
  std::cout << kPackageName << ": обновление ТЭФ-5 до редакции " << kEdition292 << " (обновляет "
            << kEdition290 << " и " << kEdition291 << "), программа версии " TEF_VERSION
            << '\n';
  return kExitUpdated;
}

int VerifyPackage(const std::string& package_path, std::ostream& out, RunReport* report) {
  return RunNoting(report, [&] {
    const TrustedKeys trust = LoadTrustedKeys();
    const PackageReport checked =
        ReportPackageCheck(package_path, PackageName(package_path), {}, &trust, out);
    PackageJudgement& judged = report->package.emplace(LaidOut(package_path));
    if (!judged.checksum) {
      judged.checksum = checked.checks ? PackageVerdict::kGood : PackageVerdict::kSumMismatch;
    }
    judged.trust = checked.trust;
    return checked.checks && !checked.refused_here() ? 0 : kExitVerifyFailed;
  });
}

int ListPackageFiles(const std::string& package_path, std::ostream& out, RunReport* report) {
  CopyingBuffer listing(out);
  std::ostream listed(&listing);
  const int code = RunNoting(report, [&] {
    PackageJudgement& judged = report->package.emplace(LaidOut(package_path));
    try {
      ListPackage(package_path, PackageName(package_path), listed);
    } catch (const PackageRefused&) {
      if (!judged.checksum) judged.checksum = PackageVerdict::kSumMismatch;
      // The package's own message for a package that does not check, as
      // the update shows it.
      throw ZError("", kMsgBadChecksum);
    }
    judged.checksum = PackageVerdict::kGood;
    return 0;
  });
  report->files = ListedFiles(listing.copy());
  return code;
}

}  // namespace tef
