// Edits that link records stopped after each of their writes: every state
// left on the disk reads, as it was before the edit or as it is after.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "recfile/wfile.h"
#include "tests/recfile/wfile_test_util.h"

namespace tef {
namespace {

using ::tef::testing::EditedFile;
using ::tef::testing::EditedRecordAt;
using ::tef::testing::EofRecord;
using ::tef::testing::FillRec;
using ::tef::testing::ReadLogical;
using ::tef::testing::ReadRecord;
using ::tef::testing::Record;
using ::tef::testing::WFileTest;

using Records = std::vector<ReadRecord>;

constexpr int kStopped = 3;
constexpr int kFinished = 4;

// Ends the process just before its nth write: the run stopped there.
class StopBeforeWrite : public platform::FileSystem {
 public:
  explicit StopBeforeWrite(int n) : n_(n) {}
  bool Write(int fd, const void* bytes, std::size_t count) override {
    if (++writes_ == n_) ::_exit(kStopped);
    return FileSystem::Write(fd, bytes, count);
  }

 private:
  int n_;
  int writes_ = 0;
};

class WFileEditStopTest : public WFileTest {
 protected:

  // Runs edit on a fresh copy, stopped before its first, second, ... write,
  // until it finishes; after each stop the file must read as before or as
  // after.
  void ExpectEveryStopReads(const std::function<void(WFile&)>& edit, const Records& after) {
    const Records before = {{1, "aa"}, {2, "bb"}, {3, "cc"}};
    for (int n = 1;; ++n) {
      SCOPED_TRACE("stopped before write " + std::to_string(n));
      dir_.WriteFile("a.rf", EditedFile());
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        StopBeforeWrite stop(n);
        platform::SetFileSystem(&stop);
        {
          WFile file(Name("a.rf"));
          edit(file);
        }
        ::_exit(kFinished);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status)) << status;
      WFile file(Name("a.rf"), /*read_only=*/true);
      const Records read = ReadLogical(file, 0);
      EXPECT_TRUE(read == before || read == after) << ::testing::PrintToString(read);
      EXPECT_EQ(ReadLogical(file, 1), (Records{{9, "zz"}}));
      if (WEXITSTATUS(status) == kFinished) {
        EXPECT_EQ(read, after);
        return;
      }
      ASSERT_EQ(WEXITSTATUS(status), kStopped);
    }
  }
};

TEST_F(WFileEditStopTest, Relocate) {
  ExpectEveryStopReads(
      [](WFile& file) {
        WRec rec;
        FillRec(&rec, 5, "longer body");
        file.WEditFile(WEdit::kUpdate, 0, EditedRecordAt(1), 0, &rec);
      },
      {{1, "aa"}, {5, "longer body"}, {3, "cc"}});
}

TEST_F(WFileEditStopTest, InsertAfterARecordAndAtTheStart) {
  ExpectEveryStopReads(
      [](WFile& file) {
        WRec rec;
        FillRec(&rec, 4, "after aa");
        file.WEditFile(WEdit::kInsert, 0, EditedRecordAt(0), EditedRecordAt(1), &rec);
      },
      {{1, "aa"}, {4, "after aa"}, {2, "bb"}, {3, "cc"}});
  ExpectEveryStopReads(
      [](WFile& file) {
        WRec rec;
        FillRec(&rec, 6, "first");
        file.WEditFile(WEdit::kInsert, 0, EmptyAdr, EditedRecordAt(0), &rec);
      },
      {{6, "first"}, {1, "aa"}, {2, "bb"}, {3, "cc"}});
}

TEST_F(WFileEditStopTest, AppendGroup) {
  dir_.WriteFile("g.rf", Record(7, "g1") + Record(8, "g2") + EofRecord());
  const std::string group = Name("g.rf");
  ExpectEveryStopReads([&group](WFile& file) { file.WAppendGroup(0, group); },
                       {{1, "aa"}, {2, "bb"}, {3, "cc"}, {7, "g1"}, {8, "g2"}});
}

}  // namespace
}  // namespace tef
