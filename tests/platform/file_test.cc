/*
 * Exercises OsFile and the free file functions (attributes, delete, copy, move, folders, times)
 * through drive C, which is mapped onto a temporary host folder. The fixture fills c/Data with
 * Old.txt, a dot-named file and a read-only file with a Cyrillic name. Each test passes drive
 * paths in any letter case, then checks three things: the return value, errno (POSIX codes), and
 * what the host files hold afterwards. The last test installs its own FileSystem through
 * SetFileSystem to make CreateUnnamed fail, and restores both it and TMPDIR.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/cp1251.h"
#include "platform/file_system.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

using namespace tef::literals;
using tef::testing::ScopedDrives;
using tef::testing::TempDir;

class FileTest : public ::testing::Test {
 protected:
  // drives_ is declared after dir_, so dir_ is already built when dir_.host("c") runs here;
  // swapping the two fields would use the temporary folder before it exists.
  FileTest() : drives_("C=fixed:" + dir_.host("c")) {
    dir_.WriteFile("c/Data/Old.txt", "old content");
    dir_.WriteFile("c/Data/.hidden", "h");
    dir_.WriteFile("c/Data/Только чтение.txt", "ro");
    // Mode 0444 clears every write bit. The tests that expect EACCES and kAttrReadOnly rely on it.
    chmod(dir_.host("c/Data/Только чтение.txt").c_str(), 0444);
  }

  // symlink_status does not follow links, so a link counts as present even when it dangles, and
  // its target is never what gets tested.
  bool HostExists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::symlink_status(dir_.path() / relative));
  }

  TempDir dir_;
  ScopedDrives drives_;
};

TEST_F(FileTest, OpenFollowsTheCreationRules) {
  struct Case {
    std::string name;
    Access access;
    Creation creation;
    int error;  // 0 when the open succeeds
    std::string host;
    std::string content_after;  // "-" for no such file
  };
  // Names are in the CP1251 encoding the tested calls take; Cp1251ToUtf8 turns them back into
  // readable text for failure messages.
  const std::string kReadOnly = "C:\\Data\\Только чтение.txt"_w;
  // The cases trace each creation mode. kOpenExisting fails with ENOENT on a missing file.
  // kCreateNew fails with EEXIST on an existing one. kCreateAlways empties Old.txt even when it is
  // named "OLD.txt". kOpenAlways keeps content or creates an empty file. A folder gives EISDIR, a
  // trailing backslash after a file gives ENOTDIR, and a missing parent gives ENOENT with nothing
  // created.
  const Case cases[] = {
      {"C:\\data\\old.TXT", Access::kRead, Creation::kOpenExisting, 0, "c/Data/Old.txt",
       "old content"},
      {"C:\\Data\\none", Access::kRead, Creation::kOpenExisting, ENOENT, "c/Data/none", "-"},
      {"C:\\Data\\Old.txt", Access::kWrite, Creation::kCreateNew, EEXIST, "c/Data/Old.txt",
       "old content"},
      {"C:\\Data\\New1", Access::kWrite, Creation::kCreateNew, 0, "c/Data/New1", ""},
      {"C:\\Data\\OLD.txt", Access::kWrite, Creation::kCreateAlways, 0, "c/Data/Old.txt", ""},
      {"C:\\Data\\Old.txt", Access::kReadWrite, Creation::kOpenAlways, 0, "c/Data/Old.txt",
       "old content"},
      {"C:\\Data\\new2", Access::kReadWrite, Creation::kOpenAlways, 0, "c/Data/new2", ""},
      {kReadOnly, Access::kRead, Creation::kOpenExisting, 0, "c/Data/Только чтение.txt", "ro"},
      // A read-only file is not opened for writing, and not truncated.
      {kReadOnly, Access::kWrite, Creation::kCreateAlways, EACCES, "c/Data/Только чтение.txt",
       "ro"},
      {kReadOnly, Access::kReadWrite, Creation::kOpenExisting, EACCES, "c/Data/Только чтение.txt",
       "ro"},
      {"C:\\Data", Access::kRead, Creation::kOpenExisting, EISDIR, "c/Data/none", "-"},
      {"C:\\Data\\Old.txt\\", Access::kRead, Creation::kOpenExisting, ENOTDIR, "c/Data/Old.txt",
       "old content"},
      {"C:\\Missing\\f", Access::kWrite, Creation::kCreateAlways, ENOENT, "c/Missing/f", "-"},
  };
  for (const Case& c : cases) {
    const std::string name = Cp1251ToUtf8(c.name);
    // The kCreateAlways case empties Old.txt, so it is rewritten before every case; otherwise
    // later cases would find "" instead of "old content".
    dir_.WriteFile("c/Data/Old.txt", "old content");
    // errno is cleared so that a value left over from an earlier call cannot match the expected
    // code.
    errno = 0;
    OsFile file = OsFile::Open(c.name, c.access, c.creation);
    EXPECT_EQ(file.valid(), c.error == 0) << name;
    if (c.error != 0) {
      EXPECT_EQ(errno, c.error) << name;
    }
    // Close is called before the host file is read, so written data is on disk; on an invalid file
    // its result is ignored.
    file.Close();
    // "-" stands for no host file. The EISDIR case points at c/Data/none only to prove that
    // opening the folder created nothing.
    EXPECT_EQ(HostExists(c.host) ? dir_.ReadFile(c.host) : "-", c.content_after) << name;
  }
}

// A log is appended to; a name that leads anywhere else is refused and
// nothing is written there.
TEST_F(FileTest, OpenAppendHostAddsToTheNamedFileOnly) {
  dir_.WriteFile("c/log", "first\n");
  dir_.WriteFile("c/victim", "victim");
  // Three routes to the same victim file: a symbolic link, a hard link (raising its link count to
  // 2), and a fifo that has no reader.
  std::filesystem::create_symlink(dir_.host("c/victim"), dir_.host("c/symlink"));
  ASSERT_EQ(link(dir_.host("c/victim").c_str(), dir_.host("c/hardlink").c_str()), 0);
  ASSERT_EQ(mkfifo(dir_.host("c/fifo").c_str(), 0600), 0);
  // Each refusal has its own code: ELOOP for a symbolic link, EMLINK for a file with more than one
  // name, ENXIO for the fifo, EISDIR for a folder.
  const struct {
    const char* name;
    int error;  // 0 when the line is added
  } cases[] = {
      {"log", 0},
      {"new-log", 0},
      {"symlink", ELOOP},
      {"hardlink", EMLINK},
      {"fifo", ENXIO},  // no reader: the open itself fails
      {"Data", EISDIR},
  };
  for (const auto& c : cases) {
    UntrustedPlace untrusted;
    OsFile file = OsFile::OpenAppendHost(dir_.host(std::string("c/") + c.name), &untrusted);
    // errno is saved at once, before any expectation macro runs other code that could change it.
    const int error = errno;
    // host_path stays empty in every case here, the refused ones included.
    EXPECT_EQ(untrusted.host_path, "") << c.name;
    if (c.error != 0) {
      EXPECT_FALSE(file.valid()) << c.name;
      EXPECT_EQ(error, c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(file.valid()) << c.name;
    ASSERT_TRUE(file.Write("line\n", 5));
    ASSERT_TRUE(file.Close());
  }
  // Only "log" gained a line and "new-log" was created; the victim kept its content whichever
  // route was tried.
  EXPECT_EQ(dir_.ReadFile("c/log"), "first\nline\n");
  EXPECT_EQ(dir_.ReadFile("c/new-log"), "line\n");
  EXPECT_EQ(dir_.ReadFile("c/victim"), "victim");
}

TEST_F(FileTest, OpenOfCyrillicNameUsesItsHostSpelling) {
  // A name created through drive C is stored on the host in its UTF-8 spelling, and an upper-case
  // lookup finds it, so case folding covers Cyrillic letters too.
  OsFile file = OsFile::Open("C:\\Data\\Новый.txt"_w, Access::kWrite, Creation::kCreateNew);
  ASSERT_TRUE(file.valid());
  EXPECT_TRUE(file.Write("abc", 3));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(dir_.ReadFile("c/Data/Новый.txt"), "abc");
  OsFile again = OsFile::Open("C:\\DATA\\НОВЫЙ.TXT"_w, Access::kRead, Creation::kOpenExisting);
  EXPECT_TRUE(again.valid());
}

TEST_F(FileTest, ReadWriteSeekSizeTruncate) {
  OsFile file = OsFile::Open("C:\\Data\\rw", Access::kReadWrite, Creation::kCreateNew);
  ASSERT_TRUE(file.valid());
  EXPECT_TRUE(file.Write("0123456789", 10));
  EXPECT_EQ(file.Size(), 10);
  EXPECT_EQ(file.Tell(), 10);
  // Origin 2 counts from the end: 10 + (-4) = 6. Origins 0 and 1 count from the start and from the
  // current position, so Seek(2, 0) gives 2 and then Seek(3, 1) gives 5.
  EXPECT_EQ(file.Seek(-4, 2), 6);
  char buffer[8] = {};
  // Eight bytes are asked for but only four remain after position 6; Read returns the count it
  // got.
  EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0);  // end of file
  EXPECT_EQ(file.Seek(2, 0), 2);
  EXPECT_EQ(file.Seek(3, 1), 5);
  // A position before the start is refused with -1 and EINVAL. An unknown origin such as 7 also
  // gives -1.
  EXPECT_EQ(file.Seek(-1, 0), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(file.Seek(0, 7), -1);
  EXPECT_TRUE(file.Truncate(3));
  EXPECT_EQ(file.Size(), 3);
  EXPECT_TRUE(file.Flush());
  // Null buffers are refused without touching the file: Read returns -1 and Write returns false,
  // the latter with errno EINVAL.
  EXPECT_EQ(file.Read(nullptr, 5), -1);
  EXPECT_FALSE(file.Write(nullptr, 5));
  EXPECT_EQ(errno, EINVAL);
  // Moving hands over the open file and leaves the source invalid. After Close, a Read fails with
  // EBADF instead of reaching a reused descriptor.
  OsFile moved = std::move(file);
  EXPECT_FALSE(file.valid());  // NOLINT: checking the moved-from state
  EXPECT_TRUE(moved.Close());
  EXPECT_EQ(moved.Read(buffer, 1), -1);
  EXPECT_EQ(errno, EBADF);
}

// A full disk, made with the file size limit in a child process (the limit
// and the ignored SIGXFSZ must not reach the other tests).
TEST_F(FileTest, FullDiskFailsWritesAndCopies) {
  // 64 KiB is four times the 16 KiB limit set in the child, so the copy cannot fit.
  dir_.WriteFile("c/big", std::string(64 * 1024, 'b'));
  // The limit and the signal setting apply only inside the forked child, so no other test sees
  // them.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Without ignoring SIGXFSZ, a write past the limit kills the child instead of failing with
    // EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {16 * 1024, 16 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    int failures = 0;
    OsFile file = OsFile::Open("C:\\full", Access::kWrite, Creation::kCreateNew);
    const std::string block(10 * 1024, 'x');
    // The first 10 KiB block fits under 16 KiB. A second block would reach 20 KiB, so it must fail
    // with EFBIG (bit 2).
    if (!file.valid() || !file.Write(block.data(), block.size())) failures |= 1;
    if (file.Write(block.data(), block.size()) || errno != EFBIG) failures |= 2;
    // A failed copy must report EFBIG (bit 4) and must not leave a partial target behind (bit 8).
    if (CopyFile("C:\\big", "C:\\copy", false) || errno != EFBIG) failures |= 4;
    if (FileExists("C:\\copy")) failures |= 8;  // no partial copy left
    // _exit skips the test framework's exit handlers in the child. The status is a bit mask: 6,
    // for example, means checks 2 and 4 failed.
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // If the child died by a signal, for instance SIGXFSZ, it did not exit normally and no status
  // bits are read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bit mask)";
}

TEST_F(FileTest, Attributes) {
  dir_.WriteFile("c/Data/.Folder/x", "x");
  struct Case {
    std::string name;
    std::uint32_t attributes;
  };
  // Every regular file gets kAttrArchive, and a leading dot adds kAttrHidden. A file without write
  // bits adds kAttrReadOnly. Folders, the drive root included, get kAttrDirectory. A missing name
  // gives kInvalidAttributes.
  const Case cases[] = {
      {"C:\\Data\\old.txt", kAttrArchive},
      {"C:\\Data\\.hidden", kAttrArchive | kAttrHidden},
      {"C:\\Data\\только ЧТЕНИЕ.txt"_w, kAttrArchive | kAttrReadOnly},
      {"C:\\Data", kAttrDirectory},
      {"C:\\Data\\.folder", kAttrDirectory | kAttrHidden},
      {"C:\\", kAttrDirectory},
      {"C:\\Data\\none", kInvalidAttributes},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileAttributes(c.name), c.attributes) << Cp1251ToUtf8(c.name);
  }
  EXPECT_TRUE(FileExists("C:\\DATA\\OLD.TXT"));
  // FileExists is true only for files and DirExists only for folders; each returns false for the
  // other kind.
  EXPECT_FALSE(FileExists("C:\\Data"));
  EXPECT_TRUE(DirExists("c:\\data"));
  EXPECT_FALSE(DirExists("C:\\Data\\Old.txt"));
  // "*" is taken as part of a name, not as a mask, so no file matches.
  EXPECT_FALSE(FileExists("C:\\Data\\*.txt"));
  mkfifo(dir_.host("c/Data/fifo").c_str(), 0644);
  // A fifo is neither file nor folder: it has no attributes and cannot be opened.
  EXPECT_EQ(GetFileAttributes("C:\\Data\\fifo"), kInvalidAttributes);
  EXPECT_FALSE(OsFile::Open("C:\\Data\\fifo", Access::kRead, Creation::kOpenExisting).valid());
}

TEST_F(FileTest, SetAttributesChangesOnlyReadOnly) {
  // Only kAttrReadOnly takes effect. The hidden bit asked for does not show up, since hidden comes
  // from a leading dot in the name.
  ASSERT_TRUE(SetFileAttributes("C:\\Data\\Old.txt", kAttrReadOnly | kAttrHidden));
  EXPECT_EQ(GetFileAttributes("C:\\Data\\Old.txt"), kAttrArchive | kAttrReadOnly);
  struct stat st;
  ASSERT_EQ(stat(dir_.host("c/Data/Old.txt").c_str(), &st), 0);
  // Read-only clears all three write bits on the host; setting kAttrArchive alone makes the file
  // writable again.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_TRUE(SetFileAttributes("C:\\Data\\Old.txt", kAttrArchive));
  EXPECT_EQ(GetFileAttributes("C:\\Data\\Old.txt"), kAttrArchive);
  EXPECT_FALSE(SetFileAttributes("C:\\Data\\none", kAttrArchive));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileTest, DeleteRefusesReadOnlyFilesAndFolders) {
  // A read-only file is refused with EACCES and stays on the host, even though deleting it would
  // only need write access to its folder.
  EXPECT_FALSE(DeleteFile("C:\\Data\\Только чтение.txt"_w));
  EXPECT_EQ(errno, EACCES);
  EXPECT_TRUE(HostExists("c/Data/Только чтение.txt"));
  EXPECT_FALSE(DeleteFile("C:\\Data"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(DeleteFile("C:\\Data\\none"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(DeleteFile("c:\\data\\OLD.TXT"));
  EXPECT_FALSE(HostExists("c/Data/Old.txt"));
  // A link goes, not what it points to.
  std::filesystem::create_symlink(dir_.host("c/Data/Только чтение.txt"), dir_.path() / "c/link");
  // Deleting through the link removes the link itself and leaves the read-only file it points to.
  EXPECT_TRUE(DeleteFile("C:\\link"));
  EXPECT_TRUE(HostExists("c/Data/Только чтение.txt"));
}

TEST_F(FileTest, CopyKeepsContentPermissionsAndWriteTime) {
  FileTimes times{1000000000, 1200000000};
  // The times are set on the source first, so the later check shows that the copy carries over the
  // write time rather than getting the time of the copy.
  ASSERT_TRUE(SetFileTimes("C:\\Data\\Только чтение.txt"_w, times));
  ASSERT_TRUE(CopyFile("C:\\Data\\Только чтение.txt"_w, "C:\\Data\\Копия"_w, true));
  EXPECT_EQ(dir_.ReadFile("c/Data/Копия"), "ro");
  // The copy keeps the source's read-only state, which the "read-only target" case below relies
  // on.
  EXPECT_EQ(GetFileAttributes("C:\\Data\\Копия"_w), kAttrArchive | kAttrReadOnly);
  FileTimes copied;
  ASSERT_TRUE(GetFileTimes("C:\\Data\\Копия"_w, &copied));
  EXPECT_EQ(copied.write, times.write);

  struct Case {
    std::string from;
    std::string to;
    bool fail_if_exists;
    int error;
  };
  // Refused copies: EEXIST when the target exists and fail_if_exists is true; EACCES for a
  // read-only target even when overwriting is allowed; EINVAL for the same file under another
  // letter case; EISDIR when either end is a folder; ENOENT for a missing source.
  const Case refused[] = {
      {"C:\\Data\\Old.txt", "C:\\Data\\.hidden", true, EEXIST},
      {"C:\\Data\\Old.txt", "C:\\Data\\Копия"_w, false, EACCES},  // read-only target
      {"C:\\Data\\Old.txt", "C:\\DATA\\old.txt", false, EINVAL},  // itself
      {"C:\\Data\\Old.txt", "C:\\Data", false, EISDIR},
      {"C:\\Data", "C:\\x", false, EISDIR},
      {"C:\\Data\\none", "C:\\x", false, ENOENT},
  };
  for (const Case& c : refused) {
    errno = 0;
    EXPECT_FALSE(CopyFile(c.from, c.to, c.fail_if_exists)) << c.from << " -> " << c.to;
    EXPECT_EQ(errno, c.error) << c.from << " -> " << c.to;
  }
  // None of the refused copies changed the source.
  EXPECT_EQ(dir_.ReadFile("c/Data/Old.txt"), "old content");
  // With fail_if_exists false, an existing writable target is replaced.
  ASSERT_TRUE(CopyFile("C:\\Data\\Old.txt", "C:\\Data\\.hidden", false));
  EXPECT_EQ(dir_.ReadFile("c/Data/.hidden"), "old content");
}

TEST_F(FileTest, Move) {
  // MoveFile's third argument works the opposite way to CopyFile's: false refuses an existing
  // target (EEXIST, below) and true allows replacing it.
  ASSERT_TRUE(MoveFile("C:\\Data\\Old.txt", "C:\\Moved.txt", false));
  EXPECT_EQ(dir_.ReadFile("c/Moved.txt"), "old content");
  EXPECT_FALSE(HostExists("c/Data/Old.txt"));
  // A change of letter case renames.
  ASSERT_TRUE(MoveFile("C:\\Moved.txt", "C:\\MOVED.TXT", false));
  EXPECT_TRUE(HostExists("c/MOVED.TXT"));
  EXPECT_FALSE(HostExists("c/Moved.txt"));
  // "moved.txt" resolves to the host's MOVED.TXT, the same spelling as the target, so the call
  // succeeds without changing anything.
  EXPECT_TRUE(MoveFile("C:\\moved.txt", "C:\\MOVED.TXT", false));  // same spelling: nothing to do
  EXPECT_FALSE(MoveFile("C:\\MOVED.TXT", "C:\\Data\\.hidden", false));
  EXPECT_EQ(errno, EEXIST);
  // Replacement is allowed here, but a read-only target is still refused with EACCES.
  EXPECT_FALSE(MoveFile("C:\\MOVED.TXT", "C:\\Data\\Только чтение.txt"_w, true));
  EXPECT_EQ(errno, EACCES);
  EXPECT_FALSE(MoveFile("C:\\MOVED.TXT", "C:\\Data", true));
  EXPECT_EQ(errno, EISDIR);
  ASSERT_TRUE(MoveFile("C:\\MOVED.TXT", "C:\\Data\\.hidden", true));
  EXPECT_EQ(dir_.ReadFile("c/Data/.hidden"), "old content");
  // A folder moves with its content, under the new Cyrillic spelling.
  ASSERT_TRUE(MoveFile("C:\\Data", "C:\\Папка"_w, false));  // folders move too
  EXPECT_TRUE(HostExists("c/Папка/.hidden"));
  EXPECT_FALSE(MoveFile("C:\\none", "C:\\x", true));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileTest, Folders) {
  // Each missing level is created. "data" matches the existing Data folder, and the new levels
  // keep the spelling given: A, Б, c.
  ASSERT_TRUE(CreateDirectories("C:\\data\\A\\Б\\c"_w));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "c/Data/A/Б/c"));
  // Creating folders that already exist, or the drive root, counts as success.
  EXPECT_TRUE(CreateDirectories("C:\\DATA\\a"));  // exists already
  EXPECT_TRUE(CreateDirectories("C:\\"));
  // A file in the middle of the path gives ENOTDIR; a file at the end gives EEXIST.
  EXPECT_FALSE(CreateDirectories("C:\\Data\\Old.txt\\sub"));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(CreateDirectories("C:\\Data\\Old.txt"));
  EXPECT_EQ(errno, EEXIST);
  // CreateDir makes one level only: a missing parent gives ENOENT, and a folder that exists under
  // another letter case gives EEXIST.
  EXPECT_FALSE(CreateDir("C:\\Data\\x\\y"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(CreateDir("C:\\Data\\x"));
  EXPECT_FALSE(CreateDir("C:\\DATA\\X"));
  EXPECT_EQ(errno, EEXIST);
  // A folder that still holds entries is kept and reports ENOTEMPTY.
  EXPECT_FALSE(RemoveDir("C:\\Data\\A"));
  EXPECT_EQ(errno, ENOTEMPTY);
  EXPECT_TRUE(RemoveDir("C:\\Data\\a\\б\\C"_w));
  EXPECT_FALSE(HostExists("c/Data/A/Б/c"));
  EXPECT_FALSE(RemoveDir("C:\\Data\\Old.txt"));
  EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(FileTest, Times) {
  const FileTimes times{1500000000, 1600000000};
  ASSERT_TRUE(SetFileTimes("C:\\Data\\Old.txt", times));
  FileTimes read;
  // The times are read back through a lower-case spelling, which resolves to the same host file.
  ASSERT_TRUE(GetFileTimes("c:\\data\\old.txt", &read));
  EXPECT_EQ(read.access, times.access);
  EXPECT_EQ(read.write, times.write);
  EXPECT_FALSE(GetFileTimes("C:\\none", &read));
  EXPECT_EQ(errno, ENOENT);
}

// A file system whose files cannot go without a name: CreateUnnamed fails
// with reason (0: the real call).
class RefusedUnnamed : public FileSystem {
 public:
  explicit RefusedUnnamed(int reason) : reason_(reason) {}
  int CreateUnnamed(int folder, mode_t permissions) override {
    // Reason 0 passes the call to the base FileSystem; any other reason fails with -1 and sets
    // errno to it.
    if (reason_ == 0) return FileSystem::CreateUnnamed(folder, permissions);
    errno = reason_;
    return -1;
  }

 private:
  int reason_;
};

TEST(UnnamedFileTest, LeavesNoNameBehindWhereverItLies) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "tmp");
  // getenv's pointer may not stay valid after setenv, so the value is copied into previous before
  // the loop changes TMPDIR.
  const char* const kept = std::getenv("TMPDIR");
  const std::string previous = kept != nullptr ? kept : "";
  const struct {
    const char* why;
    std::string tmpdir;
    int refusal;         // of CreateUnnamed; 0: none
    std::string folder;  // where the file lies; empty: it fails
    int reason;          // why it fails
  } cases[] = {
      {"in the temporary folder", dir.host("tmp"), 0, dir.host("tmp"), 0},
      {"under a name removed at once, where files need one", dir.host("tmp"), EOPNOTSUPP,
       dir.host("tmp"), 0},
      {"in /tmp when the temporary folder is missing", dir.host("missing"), 0, "/tmp", 0},
      {"nowhere, for the temporary folder's reason", dir.host("missing"), EACCES, "", ENOENT},
  };
  for (const auto& c : cases) {
    setenv("TMPDIR", c.tmpdir.c_str(), 1);
    RefusedUnnamed file_system(c.refusal);
    // SetFileSystem returns the one it replaces. It is put back before any ASSERT can leave the
    // loop, so the local file_system is never left installed after it is destroyed.
    FileSystem* const replaced = SetFileSystem(&file_system);
    std::string folder;
    OsFile file = OsFile::CreateUnnamed(&folder);
    // errno is saved before SetFileSystem runs again and could change it.
    const int reason = errno;
    SetFileSystem(replaced);
    if (c.folder.empty()) {
      EXPECT_FALSE(file.valid()) << c.why;
      EXPECT_EQ(folder, c.tmpdir) << c.why;
      EXPECT_EQ(reason, c.reason) << c.why;
      continue;
    }
    ASSERT_TRUE(file.valid()) << c.why << ": " << std::strerror(reason);
    EXPECT_EQ(folder, c.folder) << c.why;
    // No name is left in tmp, not even in the fallback case.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "tmp")) << c.why;
    char read[4] = {};
    EXPECT_TRUE(file.Write("data", 4)) << c.why;
    // The position is moved back to the start so that ReadFully returns the bytes just written.
    EXPECT_EQ(file.Seek(0, 0), 0) << c.why;
    EXPECT_EQ(file.ReadFully(read, 4), 4) << c.why;
    EXPECT_EQ(std::string(read, 4), "data") << c.why;
  }
  if (kept != nullptr) {
    setenv("TMPDIR", previous.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace tef::platform
