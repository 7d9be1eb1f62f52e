// Where root may keep a log: only behind folders that belong to root or to
// the running user and that nobody else, group included, may write in
// (unless sticky), the folders links lie in included; and only in a file of
// root's or the running user's that nobody else may write.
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
constexpr gid_t kUserH = 64011;

class TrustedFolderTest : public ::testing::Test {
 protected:
  void Folder(const std::string& relative, mode_t mode, uid_t owner = 0,
              gid_t group = 0) const {
    fs::create_directories(dir_.path() / relative);
    ASSERT_EQ(chmod(dir_.host(relative).c_str(), mode), 0);
    ASSERT_EQ(chown(dir_.host(relative).c_str(), owner, owner == 0 ? group : owner), 0);
  }
  void Link(const std::string& relative, const std::string& target, uid_t owner = 0) const {
    fs::create_symlink(target, dir_.path() / relative);
    ASSERT_EQ(lchown(dir_.host(relative).c_str(), owner, owner), 0);
  }
  void File(const std::string& relative, const std::string& bytes, mode_t mode,
            uid_t owner = 0) const {
    dir_.WriteFile(relative, bytes);
    ASSERT_EQ(chmod(dir_.host(relative).c_str(), mode), 0);
    ASSERT_EQ(chown(dir_.host(relative).c_str(), owner, owner), 0);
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
  Folder("group-h", 0775, 0, kUserH);
  Folder("shared", 01777);
  Folder("shared/mine", 0755);
  Link("to-target", dir_.host("target"));
  Link("to-good", "good");
  Link("to-theirs", dir_.host("theirs"));
  Link("theirs/to-target", dir_.host("target"));
  Link("shared/planted", dir_.host("target"), kNobody);
  File("shared/ours.log", "ours\n", 0644);
  File("shared/theirs.log", "theirs\n", 0644, kNobody);
  File("shared/grouped.log", "grouped\n", 0664);
  File("good/open.log", "open\n", 0646);

  const struct {
    const char* log;
    int error;                // 0 when the line is added
    const char* refused;      // with EPERM: the folder or file named
    const char* lands_in;     // the file the line is added to, or that must stay as it was
    const char* before;       // what that file held, or null when absent
  } cases[] = {
      {"good/a.log", 0, "", "good/a.log", nullptr},
      // Links the administrator's own path holds, led to trusted folders.
      {"to-target/b.log", 0, "", "target/b.log", nullptr},
      {"to-good/../good/c.log", 0, "", "good/c.log", nullptr},
      // Sticky, as /tmp: nobody else may move what is ours in it.
      {"shared/d.log", 0, "", "shared/d.log", nullptr},
      {"shared/mine/e.log", 0, "", "shared/mine/e.log", nullptr},
      {"shared/ours.log", 0, "", "shared/ours.log", "ours\n"},
      {"theirs/f.log", EPERM, "theirs", "theirs/f.log", nullptr},
      {"theirs/mine/g.log", EPERM, "theirs", "theirs/mine/g.log", nullptr},
      // A link inside another user's folder, though it leads to a trusted one.
      {"theirs/to-target/h.log", EPERM, "theirs", "target/h.log", nullptr},
      {"to-theirs/i.log", EPERM, "theirs", "theirs/i.log", nullptr},
      // Anyone may plant a link in a sticky folder; only ours are taken.
      {"shared/planted/j.log", EPERM, "shared/planted", "target/j.log", nullptr},
      {"open/k.log", EPERM, "open", "open/k.log", nullptr},
      // Whoever its group holds could replace the log.
      {"group/l.log", EPERM, "group", "group/l.log", nullptr},
      {"group-h/m.log", EPERM, "group-h", "group-h/m.log", nullptr},
      // Another user's log in a sticky folder would read, and forge, ours;
      // so would one that others may write.
      {"shared/theirs.log", EPERM, "shared/theirs.log", "shared/theirs.log", "theirs\n"},
      {"shared/grouped.log", EPERM, "shared/grouped.log", "shared/grouped.log", "grouped\n"},
      {"good/open.log", EPERM, "good/open.log", "good/open.log", "open\n"},
      {"missing/n.log", ENOENT, "", "missing/n.log", nullptr},
  };
  const std::string resolved = fs::canonical(dir_.path()).string();
  // A created log's permissions are its own, not the administrator's umask.
  const mode_t umask_before = umask(077);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    UntrustedPlace untrusted{"not cleared", true};
    errno = 0;
    OsFile file = OsFile::OpenAppendHost(dir_.host(c.log), &untrusted);
    const int error = errno;
    const bool lands = fs::exists(dir_.path() / c.lands_in);
    const std::string before = c.before == nullptr ? "" : c.before;
    if (c.error != 0) {
      EXPECT_FALSE(file.valid());
      EXPECT_EQ(error, c.error);
      const bool is_file = std::string(c.refused) == c.log;
      EXPECT_EQ(untrusted.host_path, *c.refused == '\0' ? ""
                                     : is_file          ? dir_.host(c.refused)
                                                        : resolved + "/" + c.refused);
      EXPECT_EQ(untrusted.is_file, is_file);
      EXPECT_EQ(lands, c.before != nullptr);
      if (lands) EXPECT_EQ(dir_.ReadFile(c.lands_in), before);
      continue;
    }
    ASSERT_TRUE(file.valid()) << untrusted.host_path;
    EXPECT_EQ(untrusted.host_path, "");
    ASSERT_TRUE(file.Write("line\n", 5));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(dir_.ReadFile(c.lands_in), before + "line\n");
    struct stat st;
    ASSERT_EQ(lstat(dir_.host(c.lands_in).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
  umask(umask_before);
}

}  // namespace
}  // namespace tef::platform
