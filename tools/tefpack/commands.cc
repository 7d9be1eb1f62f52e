#include "tools/tefpack/commands.h"

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "codec/lzma_alone.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "package/package_report.h"
#include "tools/tefpack/archive_tree.h"
#include "tools/tefpack/archive_writer.h"
#include "package/image_sections.h"
#include "tools/tefpack/progress_line.h"

namespace tef::tefpack {
namespace {

constexpr std::size_t kCopyBlock = std::size_t{1} << 20;

// Percent of the work done, on a progress line.
class PercentProgress : public CodecProgress {
 public:
  explicit PercentProgress(const char* what) : what_(what) {}
  void SetMaximum(std::uint64_t maximum) override { maximum_ = maximum; }
  void SetPosition(std::uint64_t position) override {
    const int percent = maximum_ == 0 ? 100 : static_cast<int>(position * 100 / maximum_);
    if (percent == shown_) return;
    shown_ = percent;
    line_.Show(std::string(what_) + ": " + std::to_string(percent) + "%");
  }

 private:
  const char* what_;
  ProgressLine line_;
  std::uint64_t maximum_ = 0;
  int shown_ = -1;
};

// Runs a command body, turning its errors into a message and exit code 1.
int Run(const std::function<int()>& body) { return RunCommand("tefpack", body); }

void CopyAll(HostFile& in, HostFile& out) {
  auto buffer = std::make_unique<char[]>(kCopyBlock);
  for (std::size_t got; (got = in.Read(buffer.get(), kCopyBlock)) != 0;)
    out.Write(buffer.get(), got);
}

// Removes a work file when the command is done with it, whatever the outcome.
class RemoveWhenDone {
 public:
  explicit RemoveWhenDone(std::string name) : name_(std::move(name)) {}
  ~RemoveWhenDone() { std::remove(name_.c_str()); }

 private:
  std::string name_;
};

// Outputs are written with HostFile's kReplace: a failure leaves the file
// that was there, and a link at the name is replaced, never written through.
std::uint32_t WriteArchiveFile(const std::string& tree, const std::string& file) {
  const ArchiveTree archive_tree = ReadTree(tree);
  HostFile out(file, HostFile::Mode::kReplace);
  const std::uint32_t size = WriteArchive(archive_tree, out);
  out.Close();
  return size;
}

// One line on stderr. The package is built all the same: an image with
// debug sections runs as well, it only makes every package some 16 MB larger.
void WarnOfDebugSections(const std::string& image, HostFile& in) {
  const std::vector<std::string> names = DebugSectionNames(in);
  if (names.empty()) return;
  std::cerr << "tefpack: warning: " << image << " carries " << names.size() << " debug sections ("
            << names.front() << (names.size() > 1 ? ", ..." : "")
            << "); a package should carry the stripped release image\n";
}

}  // namespace

int ArchiveCommand(const std::string& tree, const std::string& file) {
  return Run([&] {
    const std::uint32_t size = WriteArchiveFile(tree, file);
    std::cout << file << ": " << size << " bytes\n";
    return 0;
  });
}

int BuildCommand(const std::string& tree, const std::string& image, const std::string& package) {
  return Run([&] {
    HostFile image_in(image, HostFile::Mode::kRead);
    WarnOfDebugSections(image, image_in);
    // The archive is written next to the package, encoded from there and
    // removed.
    const std::string archive_file = package + ".archive~";
    RemoveWhenDone archive_guard(archive_file);
    const std::uint32_t archive_size = WriteArchiveFile(tree, archive_file);

    HostFile out(package, HostFile::Mode::kReplace);
    // A package is a program: whoever receives it runs it as it is.
    out.SetPermissions(0755);
    image_in.Seek(0, 0);
    CopyAll(image_in, out);
    const std::int64_t payload_offset = out.Seek(0, 1);
    if (payload_offset > 0xFFFFFFFF - kAloneHeaderSize) {
      throw std::runtime_error(image + ": the image is too large for the trailer");
    }
    {
      HostFile in(archive_file, HostFile::Mode::kRead);
      PercentProgress progress("encode");
      EncodeAlone(in, archive_size, out, &progress);
    }
    PackageTrailer trailer;
    trailer.payload_offset = static_cast<std::uint32_t>(payload_offset);
    trailer.unpacked_size = archive_size;
    unsigned char bytes[kTrailerSize];
    EncodeTrailer(trailer, bytes);
    out.Write(reinterpret_cast<const char*>(bytes), kTrailerSumField);

    const std::int64_t summed = out.Seek(0, 1);
    out.Seek(0, 0);
    SumFileBytes(out, static_cast<std::uint64_t>(summed), &trailer.sum, &trailer.count);
    EncodeTrailer(trailer, bytes);
    out.Seek(summed, 0);
    out.Write(reinterpret_cast<const char*>(bytes) + kTrailerSumField, kTrailerUnsummed);
    out.Close();
    std::cout << package << ": archive " << archive_size << " bytes, payload at " << payload_offset
              << ", package " << summed + kTrailerUnsummed << " bytes\n";
    return 0;
  });
}

int VerifyCommand(const std::string& package) {
  return Run([&] { return ReportPackageCheck(package, package, std::cout) ? 0 : 1; });
}

int ListCommand(const std::string& package) {
  return Run([&] {
    ListPackage(package, package, std::cout);
    return 0;
  });
}

}  // namespace tef::tefpack
