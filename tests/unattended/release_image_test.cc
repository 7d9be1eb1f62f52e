// The release image as the machines it is delivered to see it: its program
// needs no shared library at all (readelf -d lists no NEEDED entry), and
// each windows part it carries needs no C library newer than Debian 11's
// (objdump -T lists no GLIBC_ symbol version above 2.31).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>

#include "codec/lzma_alone.h"
#include "package/host_file.h"
#include "package/image_sections.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_dir.h"
#include "unattended/windows_module.h"

namespace tef::testing {
namespace {

// The newest GLIBC_x.y[.z] version named in text, as (x, y); (0, 0) for none.
std::pair<int, int> NewestGlibc(const std::string& text) {
  static const std::regex version(R"(GLIBC_([0-9]+)\.([0-9]+))");
  std::pair<int, int> newest{0, 0};
  for (std::sregex_iterator it(text.begin(), text.end(), version), end; it != end; ++it) {
    newest = std::max(newest, std::pair{std::stoi((*it)[1]), std::stoi((*it)[2])});
  }
  return newest;
}

TEST(ReleaseImageTest, TheProgramNeedsNoSharedLibrary) {
#ifdef TEF_SANITIZED
  GTEST_SKIP() << "a build for the sanitizers links their shared runtimes";
#endif
  const std::string image = TEF5_291_PATH;
  std::string dynamic;
  ASSERT_EQ(RunShell("readelf -d -l '" + image + "'", &dynamic), 0) << dynamic;
  EXPECT_EQ(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("INTERP"), std::string::npos) << dynamic;
}

TEST(ReleaseImageTest, EachWindowsPartNeedsGlibc231AtMost) {
#ifndef TEF_WINDOWS_PARTS_GIVEN
  GTEST_SKIP() << "the image carries this machine's own windows build; scripts/windows-parts "
                  "builds the parts the release carries";
#endif
  TempDir dir;
  HostFile image(TEF5_291_PATH, HostFile::Mode::kRead);
  int found = 0;
  for (const ImageSection& section : ImageSections(image)) {
    for (const WindowsPart& part : kWindowsParts) {
      if (section.name != part.section) continue;
      SCOPED_TRACE(section.name);
      ++found;
      const std::string program = dir.host(section.name.substr(1));
      {
        image.Seek(static_cast<std::int64_t>(section.offset), 0);
        HostFile decoded(program, HostFile::Mode::kReplace);
        DecodeAlone(image, decoded, nullptr);
        decoded.Close();
      }
      std::string symbols;
      ASSERT_EQ(RunShell("objdump -T '" + program + "'", &symbols), 0) << symbols;
      const std::pair<int, int> newest = NewestGlibc(symbols);
      EXPECT_GT(newest, std::pair(2, 0)) << "no C library version read:\n" << symbols;
      EXPECT_LE(newest, std::pair(2, 31)) << "needs GLIBC_" << newest.first << "."
                                          << newest.second;
    }
  }
  EXPECT_EQ(found, std::size(kWindowsParts)) << "a windows part is missing from the image";
}

}  // namespace
}  // namespace tef::testing
