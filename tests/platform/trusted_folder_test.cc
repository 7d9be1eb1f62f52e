// Where root may keep a log: only behind folders that belong to root or to
// the running user and that nobody else may write in (unless sticky), the
// folders links lie in included.
#include "platform/trusted_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

namespace fs = std::filesystem;
using tef::testing::TempDir;

constexpr uid_t kNobody = 65534;

class TrustedFolderTest : public ::testing::Test {
 protected:
  void Folder(const std::string& relative, mode_t mode, uid_t owner = 0) const {
    fs::create_directories(dir_.path() / relative);
    ASSERT_EQ(chmod(dir_.host(relative).c_str(), mode), 0);
    ASSERT_EQ(chown(dir_.host(relative).c_str(), owner, owner), 0);
  }
  void Link(const std::string& relative, const std::string& target, uid_t owner = 0) const {
    fs::create_symlink(target, dir_.path() / relative);
    ASSERT_EQ(lchown(dir_.host(relative).c_str(), owner, owner), 0);
  }

  TempDir dir_;
};

TEST_F(TrustedFolderTest, TheLogIsKeptOnlyBehindTrustedFolders) {
  if (geteuid() != 0) GTEST_SKIP() << "giving folders and links to another user needs root";
  Folder("good", 0755);
  Folder("target", 0755);
  Folder("theirs", 0755, kNobody);
  Folder("theirs/mine", 0755);
  Folder("open", 0777);
  Folder("group", 0775);
  Folder("shared", 01777);
  Folder("shared/mine", 0755);
  Link("to-target", dir_.host("target"));
  Link("to-good", "good");
  Link("to-theirs", dir_.host("theirs"));
  Link("theirs/to-target", dir_.host("target"));
  Link("shared/planted", dir_.host("target"), kNobody);

  const struct {
    const char* log;
    int error;             // 0 when the line is added
    const char* refused;   // with EPERM: the folder named
    const char* lands_in;  // the file the line is added to, or that must stay absent
  } cases[] = {
      {"good/a.log", 0, "", "good/a.log"},
      // Links the administrator's own path holds, led to trusted folders.
      {"to-target/b.log", 0, "", "target/b.log"},
      {"to-good/../good/c.log", 0, "", "good/c.log"},
      // Sticky, as /tmp: nobody else may move what is ours in it.
      {"shared/d.log", 0, "", "shared/d.log"},
      {"shared/mine/e.log", 0, "", "shared/mine/e.log"},
      {"theirs/f.log", EPERM, "theirs", "theirs/f.log"},
      {"theirs/mine/g.log", EPERM, "theirs", "theirs/mine/g.log"},
      // A link inside another user's folder, though it leads to a trusted one.
      {"theirs/to-target/h.log", EPERM, "theirs", "target/h.log"},
      {"to-theirs/i.log", EPERM, "theirs", "theirs/i.log"},
      // Anyone may plant a link in a sticky folder; only ours are taken.
      {"shared/planted/j.log", EPERM, "shared/planted", "target/j.log"},
      {"open/k.log", EPERM, "open", "open/k.log"},
      // Its group is the administrator's to choose.
      {"group/l.log", 0, "", "group/l.log"},
      {"missing/m.log", ENOENT, "", "missing/m.log"},
  };
  const std::string resolved = fs::canonical(dir_.path()).string();
  // A created log's permissions are its own, not the administrator's umask.
  const mode_t umask_before = umask(077);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    std::string untrusted = "not cleared";
    errno = 0;
    OsFile file = OsFile::OpenAppendHost(dir_.host(c.log), &untrusted);
    const int error = errno;
    const bool lands = fs::exists(dir_.path() / c.lands_in);
    if (c.error != 0) {
      EXPECT_FALSE(file.valid());
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(untrusted, *c.refused == '\0' ? "" : resolved + "/" + c.refused);
      EXPECT_FALSE(lands);
      continue;
    }
    ASSERT_TRUE(file.valid()) << untrusted;
    EXPECT_EQ(untrusted, "");
    ASSERT_TRUE(file.Write("line\n", 5));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(dir_.ReadFile(c.lands_in), "line\n");
    struct stat st;
    ASSERT_EQ(lstat(dir_.host(c.lands_in).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
  umask(umask_before);
}

}  // namespace
}  // namespace tef::platform
