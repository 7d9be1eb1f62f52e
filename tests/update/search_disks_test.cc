// Which drives the automatic search walks, over a described machine.
#include "update/search_disks.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_volumes.h"

namespace tef {
namespace {

using testing::FakeVolume;
using testing::FakeVolumes;

TEST(SearchDisksTest, ListsRealFixedDrivesOnly) {
  FakeVolumes volumes;
  volumes.Add('C', {platform::kDriveFixed, 0, "\\Device\\C", ""});
  volumes.Add('D', {platform::kDriveRemovable, 0, "\\Device\\D", ""});
  volumes.Add('E', {platform::kDriveFixed, 0, "\\Device\\E", ""});
  volumes.Add('F', {platform::kDriveCdrom, 0, "\\Device\\F", ""});
  volumes.Add('N', {platform::kDriveRemote, 0, "\\Device\\N", ""});
  volumes.Add('R', {platform::kDriveRamdisk, 0, "\\Device\\R", ""});
  volumes.Add('S', {platform::kDriveFixed, 0, "\\??\\C:\\DATA", ""});
  volumes.Add('Z', {platform::kDriveFixed, 0, "\\Device\\Z", ""});
  EXPECT_EQ(GetDiskList(), "C:\\\r\nE:\\\r\nZ:\\\r\n");
}

TEST(SearchDisksTest, NoFixedDriveGivesAnEmptyList) {
  FakeVolumes volumes;
  volumes.Add('D', {platform::kDriveRemovable, 0, "\\Device\\D", ""});
  EXPECT_EQ(GetDiskList(), "");
}

TEST(SearchDisksTest, QuerySubstGivesTheTargetOfASubstitutedDrive) {
  FakeVolumes volumes;
  volumes.Add('C', {platform::kDriveFixed, 0, "\\Device\\C", ""});
  volumes.Add('S', {platform::kDriveFixed, 0, "\\??\\C:\\DATA", ""});
  volumes.Add('T', {platform::kDriveFixed, 0, "\\??\\C:\\" + std::string(300, 'x'), ""});
  volumes.Add('U', {platform::kDriveFixed, 0, "\\?\\C:\\DATA", ""});
  const struct {
    char letter;
    std::string target;
  } cases[] = {
      {'C', ""},
      {'S', "C:\\DATA"},
      {'T', "C:\\" + std::string(249, 'x')},  // 252 characters at most
      {'U', ""},
      {'Q', ""},  // no drive
  };
  for (const auto& c : cases) EXPECT_EQ(QuerySubst(c.letter), c.target) << c.letter;
}

}  // namespace
}  // namespace tef
