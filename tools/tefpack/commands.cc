#include "tools/tefpack/commands.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/folder_utils.h"
#include "codec/lzma_alone.h"
#include "messages/error_text.h"
#include "messages/errors.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/folder_lock.h"
#include "platform/path.h"
#include "platform/volumes.h"
#include "tools/tefpack/archive_lister.h"
#include "tools/tefpack/archive_tree.h"
#include "tools/tefpack/archive_writer.h"
#include "tools/tefpack/image_sections.h"

namespace tef::tefpack {
namespace {

constexpr std::size_t kCopyBlock = std::size_t{1} << 20;

// Percent of the work done, on one stderr line.
class PercentProgress : public CodecProgress {
 public:
  explicit PercentProgress(const char* what) : what_(what) {}
  ~PercentProgress() override {
    if (shown_ >= 0) std::cerr << '\n';
  }
  void SetMaximum(std::uint64_t maximum) override { maximum_ = maximum; }
  void SetPosition(std::uint64_t position) override {
    const int percent = maximum_ == 0 ? 100 : static_cast<int>(position * 100 / maximum_);
    if (percent == shown_) return;
    shown_ = percent;
    std::cerr << '\r' << what_ << ": " << percent << '%' << std::flush;
  }

 private:
  const char* what_;
  std::uint64_t maximum_ = 0;
  int shown_ = -1;
};

// Runs a command body, turning its errors into a message and exit code 1.
template <typename Body>
int Run(Body body) {
  try {
    return body();
  } catch (const ZError& error) {
    std::cerr << "tefpack: " << Cp1251ToUtf8(ErrorLineText(error)) << '\n';
  } catch (const std::runtime_error& error) {
    std::cerr << "tefpack: " << error.what() << '\n';
  }
  return 1;
}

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

// A private folder of its own below the temporary folder ($TMPDIR, else
// /tmp) for a command's work files; removed with what it holds when the
// command is done.
class WorkFolder {
 public:
  WorkFolder() {
    host_ = platform::TempFolder() + "/tefpack-" + std::to_string(::getpid());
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
  return Run([&] {
    HostFile in(package, HostFile::Mode::kRead);
    PackageCheck check;
    const bool mismatch = CheckPackage(in, &check);
    std::cout << package << ": " << VerdictText(check.verdict) << "\n  size " << check.size
              << ", payload offset " << check.trailer.payload_offset << ", unpacked size "
              << check.trailer.unpacked_size << "\n  checksum stored " << check.trailer.sum << '/'
              << check.trailer.count << ", computed " << check.sum << '/' << check.count << '\n';
    return mismatch ? 1 : 0;
  });
}

int ListCommand(const std::string& package) {
  return Run([&] {
    HostFile in(package, HostFile::Mode::kRead);
    PackageCheck check;
    if (CheckPackage(in, &check)) {
      throw std::runtime_error(package + ": " + VerdictText(check.verdict));
    }
    in.Seek(check.trailer.payload_offset, 0);
    // The archive is decoded into a private work folder and read back the
    // way the update reads it.
    const WorkFolder work;
    const std::string archive_file = work.Path() + "\\archive";
    {
      HostFile out(work.HostPath() + "/archive", HostFile::Mode::kReplace);
      DecodeAlone(in, out, nullptr);
      out.Close();
    }
    ListArchive(archive_file, std::cout);
    return 0;
  });
}

}  // namespace tef::tefpack
