/*
 * Tests ChaseFromRoot, which walks a path step by step and refuses steps and symbolic links
 * according to who owns them, together with HeldTree's refusal of a root folder that everyone may
 * write. A user's folder holding another user's folder or link stops with kForeignStep, root's
 * folder holding a user's link stops with kForeignLink, and a user's link to a folder not the
 * user's stops with kLinkTarget. Root's links may lead anywhere. On success, reached gives the
 * final host path and file id; on refusal, refusal names the step, and errno is EPERM.
 */
#include "platform/owner_chase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/held_tree.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

namespace fs = std::filesystem;
using tef::testing::TempDir;

constexpr uid_t kA = 64101;
constexpr uid_t kB = 64102;

class OwnerChaseTest : public ::testing::Test {
 public:
  void SetUp() override {
    // chown and lchown to other users need root, so the tests skip without it.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give entries to other users";
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  }

  // A folder of owner's at relative.
  void Folder(const std::string& relative, uid_t owner) {
    // create_directories makes any missing parents as root, and only the last component is given
    // to owner. Callers therefore name a parent after its child when the parent needs an owner
    // too, as in Folder("u/f", kA), Folder("u", kA).
    fs::create_directories(dir_.host(relative));
    ASSERT_EQ(::chown(dir_.host(relative).c_str(), owner, owner), 0);
  }
  // A link of owner's at relative to target (taken as given).
  void Link(const std::string& relative, const std::string& target, uid_t owner) {
    // A relative target such as "../t" resolves from the link's own folder, not from the test's
    // folder.
    fs::create_symlink(target, dir_.host(relative));
    ASSERT_EQ(::lchown(dir_.host(relative).c_str(), owner, owner), 0);
  }

  TempDir dir_;
};

TEST_F(OwnerChaseTest, StepsAndLinksAreTakenByTheirOwners) {
  using T = OwnerChaseTest;
  const struct {
    const char* name;
    std::function<void(T*)> arrange;
    const char* path;        // below the test's folder
    ChaseStop stop;          // kNone: reached
    // On a refusal, an empty value skips the checks of refusal.host_path and errno.
    const char* where;       // the refused step, or what was reached
  } cases[] = {
      {"a user's folder in a user's folder", [](T* t) { t->Folder("u/f", kA), t->Folder("u", kA); },
       "u/f", ChaseStop::kNone, "u/f"},
      {"another user's folder in a user's folder",
       [](T* t) { t->Folder("u/f", kB), t->Folder("u", kA); }, "u/f", ChaseStop::kForeignStep,
       "u/f"},
      {"a user's absolute link to the user's folder",
       [](T* t) {
         t->Folder("u", kA), t->Folder("v/t", kA);
         t->Link("u/l", t->dir_.host("v/t"), kA);
       },
       "u/l", ChaseStop::kNone, "v/t"},
      {"a user's relative link within the user's folders",
       [](T* t) {
         t->Folder("u/c", kA), t->Folder("u/t", kA), t->Folder("u", kA);
         t->Link("u/c/l", "../t", kA);
       },
       "u/c/l", ChaseStop::kNone, "u/t"},
      {"a user's relative link up into root's folder",
       [](T* t) {
         t->Folder("u", kA), t->Folder("r", 0);
         t->Link("u/l", "../r", kA);
       },
       "u/l", ChaseStop::kForeignStep, ""},
      {"another user's link in a user's folder",
       [](T* t) {
         t->Folder("u", kA), t->Folder("v", kB);
         t->Link("u/l", t->dir_.host("v"), kB);
       },
       "u/l", ChaseStop::kForeignStep, "u/l"},
      {"a user's link in root's folder",
       [](T* t) {
         t->Folder("r", 0), t->Folder("v", kB);
         t->Link("r/l", t->dir_.host("v"), kB);
       },
       "r/l", ChaseStop::kForeignLink, "r/l"},
      {"a user's link to another user's folder",
       [](T* t) {
         t->Folder("u", kA), t->Folder("v", kB);
         t->Link("u/l", t->dir_.host("v"), kA);
       },
       "u/l", ChaseStop::kLinkTarget, "u/l"},
      {"a user's link to root's folder",
       [](T* t) {
         t->Folder("u", kA), t->Folder("r", 0);
         t->Link("u/l", t->dir_.host("r"), kA);
       },
       "u/l", ChaseStop::kLinkTarget, "u/l"},
      {"a user's link to the user's folder through another user's",
       [](T* t) {
         t->Folder("u", kA), t->Folder("v/w", kA), t->Folder("v", kB);
         t->Link("u/l", t->dir_.host("v/w"), kA);
       },
       "u/l", ChaseStop::kForeignStep, "v/w"},
      {"root's link anywhere",
       [](T* t) {
         t->Folder("r", 0), t->Folder("v", kB);
         t->Link("r/l", t->dir_.host("v"), 0);
       },
       "r/l", ChaseStop::kNone, "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case rebuilds u, v and r from nothing, so what one case leaves behind cannot decide
    // the next.
    for (const char* each : {"u", "v", "r"}) fs::remove_all(dir_.host(each));
    c.arrange(this);
    // An ASSERT failing inside Folder or Link returns only from that helper. Stopping here keeps
    // the test from chasing a half-built tree.
    if (HasFatalFailure()) return;
    Chased reached;
    ChaseRefusal refusal;
    const bool ok = ChaseFromRoot(dir_.host(c.path), &reached, &refusal);
    // Success goes with kNone and nothing else, and refusal.stop is compared even on success.
    EXPECT_EQ(ok, c.stop == ChaseStop::kNone);
    EXPECT_EQ(refusal.stop, c.stop);
    if (ok) {
      EXPECT_EQ(reached.host_path, dir_.host(c.where));
      struct stat st;
      ASSERT_EQ(::stat(dir_.host(c.where).c_str(), &st), 0);
      // stat follows links, so the id expected is that of the object finally reached, not of the
      // link named in the path.
      EXPECT_EQ(reached.id(), (FileId{st.st_dev, st.st_ino}));
    } else if (*c.where != '\0') {
      EXPECT_EQ(refusal.host_path, dir_.host(c.where));
      EXPECT_EQ(errno, EPERM);
    }
  }
}

// Both links are root's, so ownership allows each step, and the walk ends only through the
// system's ELOOP, reported as kSystem.
TEST_F(OwnerChaseTest, ALoopOfLinksEnds) {
  Link("a", dir_.host("b"), 0);
  Link("b", dir_.host("a"), 0);
  Chased reached;
  ChaseRefusal refusal;
  EXPECT_FALSE(ChaseFromRoot(dir_.host("a"), &reached, &refusal));
  EXPECT_EQ(refusal.stop, ChaseStop::kSystem);
  EXPECT_EQ(errno, ELOOP);
}

TEST_F(OwnerChaseTest, AFolderEveryoneMayWriteIsNoTreeRoot) {
  Folder("open", 0);
  ASSERT_EQ(::chmod(dir_.host("open").c_str(), 01777), 0);
  HeldTree tree;
  // Mode 01777 makes the folder writable by all (with the sticky bit), which Open refuses as a
  // tree root, with kOpenToAll.
  EXPECT_FALSE(tree.Open(dir_.host("open"), "C:\\open\\"));
  EXPECT_TRUE(tree.refused());
  EXPECT_EQ(tree.refusal().stop, ChaseStop::kOpenToAll);
  // A folder of a user's inside it is a folder like any other.
  Folder("open/mine", kA);
  // The same HeldTree is opened again after the refusal. A user's folder below the open one is
  // accepted, and owner() reports that user.
  EXPECT_TRUE(tree.Open(dir_.host("open/mine"), "C:\\open\\mine\\"));
  EXPECT_EQ(tree.owner(), kA);
}

}  // namespace
}  // namespace tef::platform
