#include "tests/support/installation_fixture.h"

#include <filesystem>
#include <random>

#include "codec/lzma_alone.h"
#include "update/scratch.h"
#include "messages/creat_msg.h"
#include "package/host_file.h"
#include "package/package_format.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "recfile/buf_pool.h"
#include "recfile/rec_utils.h"
#include "recfile/wfile.h"
#include "tests/support/package_fixture.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kTail[] = "the configuration file goes on after the record";

// The fixture tree's program of file set 1: several pieces long.
std::string SetOneProgram() {
  // The fixed seed gives identical bytes on every call, so the expected tree can be rebuilt for
  // comparison.
  std::mt19937 random(7);
  std::string program(25000, '\0');
  for (char& c : program) c = static_cast<char>(random());
  return program;
}

void Put(std::string* bytes, int at, std::uint32_t value) { Put32(bytes, at, value); }

}  // namespace

std::string Composed(int number) { return Cp1251ToUtf8(creat_msg("", number)); }

void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    // Each search starts where the last match ended, so parts must appear in order and must not
    // overlap: parts "ab" and "bc" fail in "abc".
    const std::size_t found = text.find(part, at);
    // A fatal assertion returns only from this helper; the calling test goes on but is marked
    // failed.
    ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << part << "\n"
                                        << text;
    at = found + part.size();
  }
}

void InstallationFixture::SetUp() {
  fs::create_directories(dir_.host("c"));
  drives_.emplace("C=fixed:" + dir_.host("c"));
  ASSERT_TRUE(platform::SetCurrentFolder("C:\\"));
  InitBuf();
}

void InstallationFixture::TearDown() { DeInitBuf(); }

std::string InstallationFixture::CfgFile(const std::string& edition, int selector) {
  std::string cfg(2644, '\0');
  // Layout: the edition text at offset 24, the selector byte at 106, a filler over bytes 200 to
  // 999 (byte 200 holds 1400 mod 256 = 120), and 32-bit flag words at 0, 1097 and 1101.
  cfg.replace(24, edition.size(), edition);
  cfg[106] = static_cast<char>(selector);
  for (int i = 200; i < 1000; ++i) cfg[i] = static_cast<char>(i * 7);
  Put(&cfg, 0, 0x181);
  Put(&cfg, 1097, 0x3FF);
  Put(&cfg, 1101, 0x1);
  return cfg + kTail;
}

std::string InstallationFixture::UpdatedCfgFile(const std::string& edition, int selector) {
  std::string cfg = CfgFile(edition, selector);
  // The expected file keeps the filler and the tail, but its edition field holds the 8-byte
  // version text and its flag words are new.
  cfg.replace(24, 8, std::string("5-2.9.2\0", 8));
  Put(&cfg, 0, 0x9A1);
  Put(&cfg, 1097, 0x2000047F);
  Put(&cfg, 1101, 0x40000001);
  return cfg;
}

void InstallationFixture::MakeInstallation(const std::string& edition, int selector) {
  initial_ = {
      {"Cfg/alias.tef",
       "STD\x01"
       "C:\\inst\\\r\n"},
      {"Cfg/cfg.tef", CfgFile(edition, selector)},
      {"EXE/tef.exe", "old program"},
      {"Doc/readme.txt", "old readme"},
      {"Rus/LBN/a.lbn", "old a"},
      {"Rus/LBN/keep.lbn", "kept"},
  };
  // The reference folders are created apart because a Tree lists only files.
  for (const auto& [path, bytes] : initial_) dir_.WriteFile("c/inst/" + path, bytes);
  for (const char* folder : {"Rus/Etalon", "Ukr/LBN", "Ukr/Etalon"}) {
    fs::create_directories(dir_.host("c/inst/") + folder);
  }
}

std::string InstallationFixture::BuildPackage(const std::string& image,
                                              const std::string& secret_key) {
  // Sets 1 and 2 hold alternative programs picked by the selector. Sets 3 to 5 are expected in
  // every case, with set 4 under Rus and set 5 under Ukr.
  dir_.WriteFile("tree/set1/EXE/tef.exe", SetOneProgram());
  dir_.WriteFile("tree/set2/EXE/tef.exe", "program two");
  dir_.WriteFile("tree/set2/EXE/net.dll", "network part");
  dir_.WriteFile("tree/set3/Doc/readme.txt", "new readme");
  dir_.WriteFile("tree/set3/Cfg/forms.tef", "forms");
  dir_.WriteFile("tree/set4/LBN/a.lbn", std::string(30000, 'a'));
  dir_.WriteFile("tree/set5/LBN/b.lbn", "b");
  if (image.empty()) {
    dir_.WriteFile("image",
                   "\x7F"
                   "ELF updater image");
  }
  const std::string package = dir_.host("package");
  EXPECT_EQ(RunTefpack("build '" + dir_.host("tree") + "' --image '" +
                       (image.empty() ? dir_.host("image") : image) + "' -o '" + package + "'" +
                       (secret_key.empty() ? "" : " --sign '" + secret_key + "'")),
            0);
  return package;
}

void InstallationFixture::WriteArchive(const std::string& host_path,
                                 const std::vector<ArchiveEntry>& entries) {
  std::string name;
  ASSERT_TRUE(platform::ToProgramPath(host_path, &name));
  ASSERT_FALSE(creat_bf(name, kArchiveFileCount));
  WFile archive(name);
  // Every set from first to last is created, even one with no entries; an entry whose set is
  // outside that range is never written.
  for (std::uint32_t n = kFirstFileSet; n <= kLastFileSet; ++n) {
    archive.WCreat_file(n);
    for (const ArchiveEntry& entry : entries) {
      if (entry.set != static_cast<int>(n)) continue;
      archive.WWrite(kNameRecordType, entry.folder.size(), entry.folder.data());
      archive.WWrite(kNameRecordType, entry.name.size(), entry.name.data());
      // Content is cut into pieces of at most kPieceSize, each after a mark record. Empty content
      // leaves only the two name records.
      for (std::size_t at = 0; at < entry.content.size(); at += kPieceSize) {
        const std::string piece = entry.content.substr(at, kPieceSize);
        archive.WWrite(kMarkRecordType, kMarkRecordLen, "mark");
        archive.WWrite(kPieceRecordType, piece.size(), piece.data());
      }
    }
    archive.WClose_file(n);
  }
}

std::string InstallationFixture::CraftedPackage(const std::vector<ArchiveEntry>& entries) {
  WriteArchive(dir_.host("c/crafted"), entries);
  const std::string package = dir_.host("crafted_package");
  PackageOf(dir_.host("c/crafted"), package);
  return package;
}

void InstallationFixture::PackageOf(const std::string& archive_host, const std::string& package) {
  {
    const std::string image =
        "\x7F"
        "ELF updater image";
    HostFile archive(archive_host, HostFile::Mode::kRead);
    const std::uint64_t size = archive.Size();
    HostFile out(package, HostFile::Mode::kReplace);
    out.Write(image.data(), image.size());
    // The package is the image bytes, then the compressed archive, then a trailer holding the
    // image size and the uncompressed archive size.
    EncodeAlone(archive, size, out, nullptr);
    PackageTrailer trailer{static_cast<std::uint32_t>(image.size()),
                           static_cast<std::uint32_t>(size), 0, 0};
    unsigned char bytes[kTrailerSize];
    EncodeTrailer(trailer, bytes);
    out.Write(reinterpret_cast<const char*>(bytes), kTrailerSize);
    out.Close();
  }
  // Both HostFiles have left scope, so the archive can be removed and the package read back in
  // full.
  fs::remove(archive_host);
  const std::string relative = fs::relative(package, dir_.path()).string();
  std::string bytes = dir_.ReadFile(relative);
  Reseal(&bytes);
  dir_.WriteFile(relative, bytes);
}

Tree InstallationFixture::Installation() const {
  Tree tree;
  const fs::path root = dir_.host("c/inst");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Only files are collected, so empty folders such as Ukr/Etalon leave no entry.
    if (!entry.is_regular_file()) continue;
    tree[fs::relative(entry.path(), root).string()] =
        dir_.ReadFile(fs::relative(entry.path(), dir_.path()).string());
  }
  return tree;
}

Tree InstallationFixture::ExpectedInstallation(const std::string& edition, int selector) const {
  // Starting from the old installation keeps untouched files such as Rus/LBN/keep.lbn in the
  // expected tree.
  Tree tree = initial_;
  // Selector 0 picks set 1's program; any other value picks set 2's program and its dll.
  if (selector == 0) {
    tree["EXE/tef.exe"] = SetOneProgram();
  } else {
    tree["EXE/tef.exe"] = "program two";
    tree["EXE/net.dll"] = "network part";
  }
  tree["Doc/readme.txt"] = "new readme";
  tree["Cfg/forms.tef"] = "forms";
  tree["Rus/LBN/a.lbn"] = std::string(30000, 'a');
  tree["Ukr/LBN/b.lbn"] = "b";
  const std::string cfg = UpdatedCfgFile(edition, selector);
  tree["Cfg/cfg.tef"] = cfg;
  tree["Rus/Etalon/cfg.tef"] = cfg;
  tree["Ukr/Etalon/cfg.tef"] = cfg;
  return tree;
}

bool InstallationFixture::ScratchExists() const {
  return fs::exists(fs::symlink_status(dir_.host("c/") + kScratchName));
}

std::vector<std::string> InstallationFixture::Messages() const {
  std::vector<std::string> texts;
  for (const Message& message : presenter_.shown()) texts.push_back(Cp1251ToUtf8(message.text));
  return texts;
}

}  // namespace tef::testing
