/*
 * Plants each kind of link at a path and later checks that a writer replaced it. The constructor
 * creates the outside folder, removes whatever stands at the path and builds the link, keeping the
 * outside path and content that ExpectReplacedBy compares against. The check uses lstat, so the
 * name itself is examined, not what it leads to.
 */
#include "tests/support/planted_link.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace tef::testing {
namespace fs = std::filesystem;
namespace {

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const char* PlantedLink::Describe(Kind kind) {
  switch (kind) {
    case Kind::kToFile:
      return "a symbolic link to a file elsewhere";
    case Kind::kToMissing:
      return "a symbolic link to a missing path";
    case Kind::kToFolder:
      return "a symbolic link to a folder";
    case Kind::kHardLink:
      return "a hard link to a file elsewhere";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

PlantedLink::PlantedLink(Kind kind, const fs::path& at, const fs::path& elsewhere,
                         const std::string& outside_content)
    : kind_(kind), at_(at), outside_content_(outside_content) {
  fs::create_directories(elsewhere);
  // Removing first lets the link be planted where a file already stands, since creating a link
  // fails on an existing name.
  fs::remove(at);
  switch (kind) {
    case Kind::kToFile:
    case Kind::kHardLink: {
      outside_ = elsewhere / "file";
      std::ofstream(outside_, std::ios::binary) << outside_content;
      if (kind == Kind::kToFile) {
        fs::create_symlink(outside_, at);
      } else {
        fs::create_hard_link(outside_, at);
      }
      break;
    }
    case Kind::kToMissing:
      outside_ = elsewhere / "missing";
      fs::create_symlink(outside_, at);
      break;
    case Kind::kToFolder:
      outside_ = elsewhere / "folder";
      fs::create_directory(outside_);
      fs::create_directory_symlink(outside_, at);
      break;
  }
}

void PlantedLink::ExpectReplacedBy(const std::string& content) const {
  struct stat st;
  ASSERT_EQ(lstat(at_.c_str(), &st), 0) << at_;
  EXPECT_TRUE(S_ISREG(st.st_mode)) << at_ << " is no regular file";
  // A hard link left in place is still a regular file; a link count above one shows the name still
  // shares the outside file.
  EXPECT_EQ(st.st_nlink, 1u) << at_ << " still shares its file";
  EXPECT_EQ(Contents(at_), content);
  switch (kind_) {
    case Kind::kToFile:
    case Kind::kHardLink:
      EXPECT_EQ(Contents(outside_), outside_content_) << "written through the link";
      break;
    case Kind::kToMissing:
      EXPECT_FALSE(fs::exists(fs::symlink_status(outside_))) << "created through the link";
      break;
    case Kind::kToFolder:
      EXPECT_TRUE(fs::is_empty(outside_)) << "written into the folder";
      break;
  }
}

}  // namespace tef::testing
