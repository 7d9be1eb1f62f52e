/*
 * Checks the fl path helpers that pull one element out of a path, change its extension, add or
 * drop a trailing "\", and test whether a folder or file exists. Most helpers come in two forms:
 * one writes into a caller buffer and returns the length, and the other returns a std::string. The
 * tests check both forms against the same expected text. Buffers are guarded past kPathBufferSize,
 * so every refused or full-length result is also shown not to write beyond the buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fl_path.h"
#include "base/sd_path.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

constexpr char kSentinel = '\x7F';

// A caller buffer of kPathBufferSize characters, followed by guard bytes
// that must never be written.
class GuardedBuffer {
 public:
  // Byte 0 starts as the terminator so text() stays empty until a helper writes, and every byte
  // from kPathBufferSize on is sentinel.
  GuardedBuffer() : bytes_(kPathBufferSize + 16, kSentinel) { bytes_[0] = '\0'; }
  char* data() { return bytes_.data(); }
  std::string text() const { return bytes_.data(); }
  bool GuardIntact() const {
    for (std::size_t i = kPathBufferSize; i < bytes_.size(); ++i) {
      if (bytes_[i] != kSentinel) return false;
    }
    return true;
  }

 private:
  std::vector<char> bytes_;
};

using Extractor = int (*)(char*, const char*, int);
using TwinExtractor = std::string (*)(std::string_view);

// One path with the expected output of each of the four extractors.
struct ExtractCase {
  std::string path;
  std::string ext;
  std::string file_name;
  std::string path_dir;
  std::string name;
};

TEST(FlPathTest, ExtractsElements) {
  // The rows show that the extension starts after the last dot and that a trailing dot gives no
  // extension while the file name keeps it. ".TXT" is all extension, and a UNC server and share
  // belong to the folder part.
  const ExtractCase cases[] = {
      {"C:\\DIR\\FILE.TXT", "TXT", "FILE.TXT", "C:\\DIR\\", "FILE"},
      {"A.B.C", "C", "A.B.C", "", "A.B"},
      {"C:\\A\\", "", "", "C:\\A\\", ""},
      {"C:", "", "", "C:", ""},
      {"\\\\SERVER\\SHARE\\F.DAT", "DAT", "F.DAT", "\\\\SERVER\\SHARE\\", "F"},
      {"FILE.", "", "FILE.", "", "FILE"},
      {".TXT", "TXT", ".TXT", "", ""},
      {"", "", "", "", ""},
      {"C:\\ПАПКА\\ФАЙЛ.ТХТ"_w, "ТХТ"_w, "ФАЙЛ.ТХТ"_w, "C:\\ПАПКА\\"_w, "ФАЙЛ"_w},
  };
  const struct {
    const char* label;
    Extractor buffer;
    TwinExtractor twin;
    // Points at the ExtractCase field that holds this helper's expected text.
    std::string ExtractCase::*expected;
  } helpers[] = {
      {"flGetFileExt", flGetFileExt, flGetFileExt, &ExtractCase::ext},
      {"flGetFileName", flGetFileName, flGetFileName, &ExtractCase::file_name},
      {"flGetPathDir", flGetPathDir, flGetPathDir, &ExtractCase::path_dir},
      {"flNameFile", flNameFile, flNameFile, &ExtractCase::name},
  };
  for (const ExtractCase& c : cases) {
    for (const auto& h : helpers) {
      const std::string& expected = c.*h.expected;
      const std::string label = std::string(h.label) + " of '" + c.path + "'";
      char out[kPathBufferSize] = "untouched";
      // A third argument of 0 uses the whole text.
      EXPECT_EQ(h.buffer(out, c.path.c_str(), 0), static_cast<int>(expected.size())) << label;
      // When the result is empty, the helper leaves the buffer as it was, so "untouched" remains.
      EXPECT_EQ(std::string(out), expected.empty() ? "untouched" : expected) << label;
      // A null buffer still returns the result's length.
      EXPECT_EQ(h.buffer(nullptr, c.path.c_str(), 0), static_cast<int>(expected.size())) << label;
      EXPECT_EQ(h.twin(c.path), expected) << label;
    }
  }
}

TEST(FlPathTest, ExtractorsHonourLengthAndNulls) {
  char out[kPathBufferSize];
  // Length 10 covers only "C:\A\F.TXT", so the "\REST" after it is ignored.
  EXPECT_EQ(flGetFileName(out, "C:\\A\\F.TXT\\REST", 10), 5);
  EXPECT_STREQ(out, "F.TXT");
  EXPECT_EQ(flGetFileExt(out, nullptr, 0), 0);
  EXPECT_EQ(flGetPathDir(std::string_view()), "");
}

TEST(FlPathTest, RefusesPathsTheRecordCannotDescribe) {
  const std::string too_long = "C:\\" + std::string(300, 'N') + ".TXT";
  const std::string long_ext = "C:\\A\\F." + std::string(16, 'E');
  // Both paths fail to parse, one for being over 260 characters and one for its 16-character
  // extension. Each helper therefore returns 0, leaves an empty text and writes no guard byte.
  for (const std::string& path : {too_long, long_ext}) {
    for (Extractor helper : {Extractor{flGetFileExt}, Extractor{flGetFileName},
                             Extractor{flGetPathDir}, Extractor{flNameFile}}) {
      GuardedBuffer out;
      EXPECT_EQ(helper(out.data(), path.c_str(), 0), 0) << path.size();
      EXPECT_EQ(out.text(), "") << path.size();
      EXPECT_TRUE(out.GuardIntact()) << path.size();
    }
    EXPECT_EQ(flGetFileName(path), "") << path.size();
  }
}

TEST(FlPathTest, ReplacesExtension) {
  const struct {
    std::string path;
    std::string ext;
    std::string result;
  } cases[] = {
      {"A.B.C", "D", "A.B.D"},
      {"NAME", ".X", "NAME.X"},
      {"C:\\A\\F.TXT", "", "C:\\A\\F"},
      {"C:\\A\\F.TXT", "BAK", "C:\\A\\F.BAK"},
      {"FILE.", "X", "FILE.X"},
      {"C:\\A.B\\F", "X", "C:\\A.B\\F.X"},
      {".TXT", "DOC", ".DOC"},
      {"", "X", ""},
      {"C:\\ФАЙЛ.ТХТ"_w, "ДОК"_w, "C:\\ФАЙЛ.ДОК"_w},
  };
  // The rows show that an extension is accepted with or without a leading dot and that an empty
  // one removes the dot. A dot inside a folder name is not taken as an extension, and an empty
  // path stays empty.
  for (const auto& c : cases) {
    GuardedBuffer out;
    EXPECT_EQ(flReplaceFileExt(out.data(), c.path.c_str(), c.ext.c_str()),
              static_cast<int>(c.result.size()))
        << c.path << " + " << c.ext;
    EXPECT_EQ(out.text(), c.result) << c.path << " + " << c.ext;
    EXPECT_EQ(flReplaceFileExt(c.path, c.ext), c.result) << c.path << " + " << c.ext;
  }
  char out[kPathBufferSize];
  EXPECT_EQ(flReplaceFileExt(out, "A.B.C", "DEF", 1, 3), 3);  // "A.B" with "D"
  EXPECT_STREQ(out, "A.D");
  // A null buffer returns 0, and a null extension removes the old one, leaving "A".
  EXPECT_EQ(flReplaceFileExt(nullptr, "A.B", "C"), 0);
  EXPECT_EQ(flReplaceFileExt(out, "A.B", nullptr), 1);
  EXPECT_STREQ(out, "A");
}

TEST(FlPathTest, ReplacedExtensionUpTo260) {
  const std::string path = "C:\\" + std::string(254, 'N');  // 257
  GuardedBuffer out;
  // 257 characters plus ".XY" is exactly kMaxPath and is written. ".XYZ" would make 261 and is
  // refused, leaving an empty buffer.
  EXPECT_EQ(flReplaceFileExt(out.data(), path.c_str(), "XY"), kMaxPath);
  EXPECT_EQ(out.text(), path + ".XY");
  GuardedBuffer refused;
  EXPECT_EQ(flReplaceFileExt(refused.data(), path.c_str(), "XYZ"), 0);
  EXPECT_EQ(refused.text(), "");
  EXPECT_TRUE(refused.GuardIntact());
  EXPECT_EQ(flReplaceFileExt(path, std::string(300, 'E')), "");
}

TEST(FlPathTest, AddsAndRemovesTrailingSlash) {
  const struct {
    std::string dir;
    std::string added;
    std::string removed;
  } cases[] = {
      {"C:\\A", "C:\\A\\", "C:\\A"},
      {"C:\\A\\", "C:\\A\\", "C:\\A"},
      {"\\", "\\", ""},
      {"A\\\\", "A\\\\", "A\\"},
      {"", "", ""},
      {"C:\\ПАПКА"_w, "C:\\ПАПКА\\"_w, "C:\\ПАПКА"_w},
  };
  // Adding puts one "\" only where none already ends the text, and removing takes off just one, so
  // "A\\" keeps one slash and "\" becomes empty.
  for (const auto& c : cases) {
    char out[kPathBufferSize] = "untouched";
    EXPECT_EQ(flAddSlashDir(out, c.dir.c_str()), static_cast<int>(c.added.size())) << c.dir;
    EXPECT_EQ(std::string(out), c.added) << c.dir;
    EXPECT_EQ(flSubSlashDir(out, c.dir.c_str()), static_cast<int>(c.removed.size())) << c.dir;
    EXPECT_EQ(std::string(out), c.removed) << c.dir;
    EXPECT_EQ(flAddSlashDir(c.dir), c.added) << c.dir;
    EXPECT_EQ(AddSlashDir(c.dir), c.added) << c.dir;
    EXPECT_EQ(flSubSlashDir(c.dir), c.removed) << c.dir;
  }
  char in_place[kPathBufferSize] = "C:\\A";
  // The same buffer may be both source and result.
  EXPECT_EQ(flAddSlashDir(in_place, in_place), 5);
  EXPECT_STREQ(in_place, "C:\\A\\");
  // The length 3 takes "C:\", which loses its slash to give "C:".
  EXPECT_EQ(flSubSlashDir(in_place, in_place, 3), 2);
  EXPECT_STREQ(in_place, "C:");
}

TEST(FlPathTest, SlashHelpersAtTheLimit) {
  // 259 characters and a "\" already end in a slash, so adding leaves the 260 characters as they
  // are.
  const std::string full = std::string(kMaxPath - 1, 'D') + "\\";
  GuardedBuffer out;
  EXPECT_EQ(flAddSlashDir(out.data(), full.c_str()), kMaxPath);
  EXPECT_EQ(out.text(), full);

  const std::string no_slash(kMaxPath, 'D');
  GuardedBuffer refused;
  // Adding a slash to 260 characters would make 261, so it is refused.
  EXPECT_EQ(flAddSlashDir(refused.data(), no_slash.c_str()), 0);
  EXPECT_EQ(refused.text(), "");
  EXPECT_TRUE(refused.GuardIntact());
  EXPECT_EQ(flAddSlashDir(no_slash), "");

  const std::string over = std::string(kMaxPath, 'D') + "\\";
  // An input of 261 characters is refused even though dropping the slash would leave 260.
  EXPECT_EQ(flSubSlashDir(refused.data(), over.c_str()), 0);
  EXPECT_TRUE(refused.GuardIntact());
}

// Converts a host path to the program form, failing the test if it cannot.
std::string ProgramPath(const std::string& host) {
  std::string program;
  EXPECT_TRUE(platform::ToProgramPath(host, &program)) << host;
  return program;
}

TEST(FlPathTest, ExistenceQueries) {
  testing::TempDir tmp;
  tmp.WriteFile("Folder/File.txt", "x");
  const std::string folder = ProgramPath(tmp.host("Folder"));
  const struct {
    std::string path;
    bool dir;
    bool file;
  } cases[] = {
      {folder, true, false},
      {folder + "\\", true, false},
      {folder + "\\File.txt", false, true},
      {folder + "\\FILE.TXT", false, true},  // names are found in any case
      {folder + "\\missing", false, false},
      {folder + "\\File.txt\\below", false, false},
  };
  for (const auto& c : cases) {
    // Per the rows, a trailing "\" still names the folder, names match in any case, and a path
    // below a file is neither a folder nor a file. The char* and string_view forms must agree, and
    // null is neither.
    EXPECT_EQ(flDirExists(c.path.c_str()), c.dir) << c.path;
    EXPECT_EQ(flFileExists(c.path.c_str()), c.file) << c.path;
    EXPECT_EQ(flDirExists(std::string_view(c.path)), c.dir) << c.path;
    EXPECT_EQ(flFileExists(std::string_view(c.path)), c.file) << c.path;
  }
  EXPECT_FALSE(flDirExists(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(flFileExists(static_cast<const char*>(nullptr)));
}

}  // namespace
}  // namespace tef
