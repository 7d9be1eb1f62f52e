/*
 * Feeds passwd- and group-format text to FindUser and GroupsOfUser, and reads a real file with
 * ReadSystemFile. The cases show which lines the parsers skip, which entry wins when a uid appears
 * twice, and that a last line without a line break still counts.
 */
#include "platform/user_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

// The lines cover a comment, a NIS "+" line, a line with too few fields, a uid too large to parse,
// a duplicate uid 1000 and a final line with no break.
constexpr char kPasswd[] =
    "# local users\n"
    "root:x:0:0:root:/root:/bin/bash\n"
    "+nisuser::1500:1500:::\n"
    "broken:x:1000\n"
    "toolarge:x:99999999999:1:::/bin/sh\n"
    "anna:x:1000:1000:Анна,,,:/home/anna:/bin/bash\n"
    "anna2:x:1000:1001::/home/second:/bin/sh\n"
    "nohome:x:1002:100:::/usr/sbin/nologin";  // no final line break

// For uid 1000, anna is found rather than anna2, because she comes first. No user has uid 1001,
// which is only anna2's gid. The last line yields a user with an empty home folder.
TEST(UserFilesTest, FindsTheFirstWellFormedEntryOfTheUid) {
  const struct {
    uid_t uid;
    bool found;
    const char* name;
    gid_t gid;
    const char* home;
  } cases[] = {
      {0, true, "root", 0, "/root"},
      {1000, true, "anna", 1000, "/home/anna"},
      {1002, true, "nohome", 100, ""},
      {1500, false, "", 0, ""},  // only a NIS compatibility line has it
      {1001, false, "", 0, ""},
      {static_cast<uid_t>(-1), false, "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uid);
    const std::optional<UserEntry> user = FindUser(kPasswd, c.uid);
    ASSERT_EQ(user.has_value(), c.found);
    if (!user) continue;
    EXPECT_EQ(user->name, c.name);
    EXPECT_EQ(user->gid, c.gid);
    EXPECT_EQ(user->home, c.home);
  }
  // Empty text finds no one.
  EXPECT_FALSE(FindUser("", 0));
}

// The primary gid comes first, followed by the gid of each group whose member list holds the exact
// name, in file order. The commented "#wheel" line and the "short" line are skipped. gid 4 from
// "again" is not added a second time, and "last" counts despite having no final break.
TEST(UserFilesTest, GroupsAreThePrimaryOneAndThoseListingTheName) {
  constexpr char kGroup[] =
      "root:x:0:\n"
      "adm:x:4:syslog,anna\n"
      "anna:x:1000:\n"
      "users:x:100:annabel,anna2\n"
      "#wheel:x:10:anna\n"
      "sudo:x:27:bob,anna,carl\n"
      "short:x:28\n"
      "again:x:4:anna\n"
      "last:x:30:anna";
  const struct {
    const char* name;
    gid_t gid;
    std::vector<gid_t> groups;
  } cases[] = {
      {"anna", 1000, {1000, 4, 27, 30}},
      {"anna2", 1001, {1001, 100}},
      {"ann", 500, {500}},  // a prefix of a member is no member
      {"bob", 27, {27}},    // the primary group once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GroupsOfUser(kGroup, c.name, c.gid), c.groups);
  }
}

// The whole 100006-byte text must come back unchanged, and a missing file reads as an empty
// string.
TEST(UserFilesTest, ReadsAWholeFileAndNothingForAMissingOne) {
  testing::TempDir dir;
  const std::string text = std::string(100000, 'a') + "\nend\n";
  dir.WriteFile("passwd", text);
  EXPECT_EQ(ReadSystemFile(dir.host("passwd").c_str()), text);
  EXPECT_EQ(ReadSystemFile(dir.host("missing").c_str()), "");
}

}  // namespace
}  // namespace tef::platform
