#include "tools/tefpack/commands.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "codec/lzma_alone.h"
#include "messages/stop.h"
#include "package/check_package.h"
#include "package/detached_signature.h"
#include "package/host_file.h"
#include "package/image_sections.h"
#include "package/package_report.h"
#include "package/package_signature.h"
#include "package/signing_keys.h"
#include "package/trusted_keys.h"
#include "platform/path.h"
#include "tools/tefpack/archive_tree.h"
#include "tools/tefpack/archive_writer.h"
#include "tools/tefpack/key_password.h"
#include "tools/tefpack/progress_line.h"

namespace tef::tefpack {
namespace {

constexpr std::size_t kCopyBlock = std::size_t{1} << 20;

// Percent of the work done, on a progress line.
class PercentProgress : public CodecProgress {
 public:
  explicit PercentProgress(const char* what) : what_(what) {}
  void SetMaximum(std::uint64_t maximum) override { maximum_ = maximum; }
  // After each block: a stop signal stops the command here, and its work
  // file goes as on any failure.
  void SetPosition(std::uint64_t position) override {
    StopIfSignalled();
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
  for (std::size_t got; (got = in.Read(buffer.get(), kCopyBlock)) != 0;) {
    StopIfSignalled();
    out.Write(buffer.get(), got);
  }
}

// Removes a file when the command is done with it: a work file whatever
// the outcome, an output unless it is kept once it is whole.
class RemoveWhenDone {
 public:
  explicit RemoveWhenDone(std::string name) : name_(std::move(name)) {}
  ~RemoveWhenDone() {
    if (!name_.empty()) std::remove(name_.c_str());
  }
  void Keep() { name_.clear(); }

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

// PACKAGE.minisig beside the package, for those who check it with
// minisign before they run it. Written after the package, so that a
// signature never stands beside a package it was not made for but when a
// build failed in between.
void WriteDetachedSignature(const std::string& package, const FileHash& hash,
                            const SecretKey& key) {
  const std::string name = package.substr(package.find_last_of('/') + 1);
  const std::string text = DetachedSignatureText(hash, "file:" + name + "\thashed", key);
  HostFile out(package + kDetachedSignatureSuffix, HostFile::Mode::kReplace);
  out.SetPermissions(0644);
  out.Write(text.data(), text.size());
  out.Close();
}

}  // namespace

int ArchiveCommand(const std::string& tree, const std::string& file) {
  return Run([&] {
    const std::uint32_t size = WriteArchiveFile(tree, file);
    std::cout << file << ": " << size << " bytes\n";
    return 0;
  });
}

int BuildCommand(const std::string& tree, const std::string& image, const std::string& package,
                 const std::string& sign) {
  return Run([&] {
    // The key first: a wrong password stops the build before the long work.
    std::optional<SecretKey> key;
    if (!sign.empty()) key.emplace(ReadSecretKeyFile(sign, [&] { return KeyPassword(sign); }));
    HostFile image_in(image, HostFile::Mode::kRead);
    WarnOfDebugSections(image, image_in);
    // The package is staged first, so that a folder it cannot go to is
    // named as the package's, not as the work file's.
    HostFile out(package, HostFile::Mode::kReplace);
    // A package is a program: whoever receives it runs it as it is.
    out.SetPermissions(0755);
    // The archive is written next to the package, encoded from there and
    // removed.
    const std::string archive_file = package + ".archive~";
    RemoveWhenDone archive_guard(archive_file);
    const std::uint32_t archive_size = WriteArchiveFile(tree, archive_file);

    image_in.Seek(0, 0);
    CopyAll(image_in, out);
    const std::int64_t image_size = out.Seek(0, 1);
    // The block's room; it is written once the bytes it covers are.
    if (key) {
      const char room[kSignatureBlockSize] = {};
      out.Write(room, kSignatureBlockSize);
    }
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
    if (key) {
      SignedRegions regions;
      regions.image_size = static_cast<std::uint32_t>(image_size);
      regions.payload_end = static_cast<std::uint64_t>(summed - kTrailerSumField);
      regions.unpacked_size = archive_size;
      SignPackage(out, regions, *key);
    }
    out.Seek(0, 0);
    SumFileBytes(out, static_cast<std::uint64_t>(summed), &trailer.sum, &trailer.count);
    EncodeTrailer(trailer, bytes);
    out.Seek(summed, 0);
    out.Write(reinterpret_cast<const char*>(bytes) + kTrailerSumField, kTrailerUnsummed);
    std::optional<FileHash> hash;
    if (key) hash = HashWholeFile(out);
    out.Close();
    if (key) WriteDetachedSignature(package, *hash, *key);
    std::cout << package << ": archive " << archive_size << " bytes, payload at " << payload_offset
              << ", package " << summed + kTrailerUnsummed << " bytes";
    if (key) std::cout << ", signed by key " << KeyIdText(key->id);
    std::cout << '\n';
    return 0;
  });
}

int VerifyCommand(const std::string& package, const std::string& key) {
  return Run([&] {
    // The key given is the judge; without one, this machine's trusted keys.
    std::vector<ReportKey> keys;
    TrustedKeys trust;
    if (!key.empty()) {
      keys.push_back({key, ReadPublicKeyFile(key)});
    } else {
      trust = LoadTrustedKeys();
    }
    const PackageReport report =
        ReportPackageCheck(package, package, keys, key.empty() ? &trust : nullptr, std::cout);
    const bool signature_good = report.signature != SignatureVerdict::kDamaged &&
                                (keys.empty() || report.signature == SignatureVerdict::kVerified);
    // The detached signature, when there is one, must verify with the key
    // given just as the block must.
    const std::optional<SignatureVerdict> detached =
        ReportDetachedSignature(package, key.empty() ? trust.keys : keys, std::cout);
    const bool detached_good = !detached || *detached == SignatureVerdict::kVerified ||
                               (keys.empty() && *detached == SignatureVerdict::kNoKey);
    return report.checks && signature_good && detached_good && !report.refused_here() ? 0 : 1;
  });
}

int ListCommand(const std::string& package) {
  return Run([&] {
    ListPackage(package, package, std::cout);
    return 0;
  });
}

int KeygenCommand(const std::string& name, bool no_password) {
  return Run([&] {
    const std::string secret_file = name + ".key";
    const std::string public_file = name + ".pub";
    const std::string password = no_password ? std::string() : NewKeyPassword(secret_file);
    const SecretKey key = GenerateSecretKey();
    const std::string secret_text = SecretKeyFileText(key, password);
    const std::string public_text = PublicKeyFileText(key.Public());
    // Both names are taken before either is written, and given back if
    // anything fails: a pair is made whole or not at all.
    HostFile secret_out(secret_file, HostFile::Mode::kCreateNew);
    RemoveWhenDone secret_guard(secret_file);
    HostFile public_out(public_file, HostFile::Mode::kCreateNew);
    RemoveWhenDone public_guard(public_file);
    secret_out.Write(secret_text.data(), secret_text.size());
    secret_out.Close();
    public_out.Write(public_text.data(), public_text.size());
    public_out.Close();
    secret_guard.Keep();
    public_guard.Keep();
    std::cout << secret_file << ": secret key " << KeyIdText(key.id)
              << (password.empty() ? ", not encrypted" : ", encrypted with the password") << '\n'
              << public_file << ": public key " << KeyIdText(key.id) << '\n';
    return 0;
  });
}

std::string InstalledReleaseImage(const std::string& program_name) {
  std::string program = platform::LinkTarget("/proc/self/exe");
  if (program.empty()) program = program_name;
  return (std::filesystem::path(program).parent_path().parent_path() / TEF_INSTALLED_IMAGE)
      .string();
}

}  // namespace tef::tefpack
