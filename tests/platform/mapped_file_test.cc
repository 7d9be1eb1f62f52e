/*
 * Checks MappedFile against a drive C that ScopedDrives maps onto a temporary folder. A program
 * path whose case differs from the files on disk still maps the file's bytes whole. An empty file
 * still counts as open, with a non-null pointer and size zero. Each failing Open sets errno and
 * leaves the object closed.
 */
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

using tef::testing::ScopedDrives;
using tef::testing::TempDir;

class MappedFileTest : public ::testing::Test {
 protected:
  // drives_ reads dir_.host in its initializer, so this relies on dir_ being declared before
  // drives_, which makes it constructed first.
  MappedFileTest() : drives_("C=fixed:" + dir_.host("c")) {
    // The literal is split so that the hex escape \x01 stops there instead of taking in the
    // following C, which is a hex digit. The explicit length 19 counts every byte: 3 + 1 + 15.
    dir_.WriteFile("c/Cfg/File_tef.als", std::string("CFG\x01"
                                                     "C:\\PRODUCT\\CFG\\",
                                                     19));
    dir_.WriteFile("c/Cfg/empty.als", "");
  }

  TempDir dir_;
  ScopedDrives drives_;
};

TEST_F(MappedFileTest, MapsTheWholeFile) {
  MappedFile file;
  ASSERT_TRUE(file.Open("c:\\cfg\\FILE_TEF.ALS"));
  EXPECT_EQ(std::string(file.data(), file.size()), std::string("CFG\x01"
                                                               "C:\\PRODUCT\\CFG\\",
                                                               19));
  // Opening again on an open object must drop the old mapping. The checks after it show only the
  // new, empty file.
  ASSERT_TRUE(file.Open("C:\\Cfg\\empty.als"));  // replaces the first mapping
  EXPECT_TRUE(file.is_open());
  EXPECT_NE(file.data(), nullptr);
  EXPECT_EQ(file.size(), 0u);
  file.Close();
  EXPECT_EQ(file.data(), nullptr);
  EXPECT_EQ(file.size(), 0u);
}

TEST_F(MappedFileTest, Failures) {
  struct Case {
    std::string name;
    int error;
  };
  const Case cases[] = {
      {"C:\\Cfg\\none.als", ENOENT},
      {"C:\\Cfg", EISDIR},
      {"C:\\Cfg\\bad|name", EINVAL},
  };
  for (const Case& c : cases) {
    MappedFile file;
    errno = 0;
    EXPECT_FALSE(file.Open(c.name)) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
    EXPECT_FALSE(file.is_open()) << c.name;
  }
}

}  // namespace
}  // namespace tef::platform
