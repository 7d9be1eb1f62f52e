// Root (and the owner himself) updating an installation of another user's,
// V's, while a hostile user H arranges links, folders and names: the way to
// the installation and every step inside it are judged by who owns them.
// V's own links work, wherever they lead among V's things; anything that
// leads through H's or root's hands is refused before anything is written,
// naming where, and the folder written is the one reported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/update/foreign_installation.h"
#include "update/scratch.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOwner = kNobody;    // V
constexpr uid_t kHostile = 65533;    // H

class OwnerRulesTest : public ForeignInstallationTest {
 protected:
  void SetUp() override {
    ForeignInstallationTest::SetUp();
    if (IsSkipped()) return;
    MakeRunnablePackage(UsualEntries());
  }

 public:
  std::string Host(const std::string& relative) const { return dir_.host(relative); }
  using InstallationFixture::dir_;

  // Makes a folder (and its parents) owned by owner with mode.
  void Folder(const std::string& relative, uid_t owner, mode_t mode = 0755) {
    fs::create_directories(dir_.host(relative));
    ASSERT_EQ(::chown(dir_.host(relative).c_str(), owner, owner), 0) << relative;
    ASSERT_EQ(::chmod(dir_.host(relative).c_str(), mode), 0) << relative;
  }
  // A symbolic link at relative, leading to target (a host path), owned by
  // owner.
  void Link(const std::string& relative, const std::string& target, uid_t owner) {
    fs::create_symlink(target, dir_.host(relative));
    ASSERT_EQ(::lchown(dir_.host(relative).c_str(), owner, owner), 0) << relative;
  }
  // Moves the installation's entry relative to outside (below the test's
  // folder), given to owner, and leaves the owner's link to it in its
  // place.
  void MoveOut(const std::string& relative, const std::string& outside, uid_t owner) {
    Folder(fs::path(outside).parent_path().string(), owner);
    fs::rename(dir_.host("c/inst/" + relative), dir_.host(outside));
    GiveTree(dir_.host(outside), owner);
    Link("c/inst/" + relative, dir_.host(outside), kOwner);
  }

  static std::vector<std::string> Update(const std::string& folder) {
    return {"--unattended", "--accept-licence", "--json", "--folder", folder};
  }
};

// Where a refused run must leave everything as it was, and say so in
// Russian, naming the place refused.
struct Refused {
  const char* name;
  std::function<void(OwnerRulesTest*)> arrange;
  std::vector<std::string> arguments;
  int exit_code;
  const char* named;  // in the package's error output
};

TEST_F(OwnerRulesTest, WhatOthersCouldChangeIsRefusedBeforeAnythingIsWritten) {
  using T = OwnerRulesTest;
  const std::vector<Refused> cases = {
      {"H's link to V's installation",
       [](T* t) {
         t->Folder("c/h", kHostile);
         ASSERT_EQ(::chmod(t->Host("c/inst").c_str(), 0700), 0);
         t->Link("c/h/TEF5", t->Host("c/inst"), kHostile);
       },
       T::Update("C:\\h\\TEF5"), 3, "h\\TEF5"},
      {"H's link to a sticky folder of root's holding H's installation",
       [](T* t) {
         t->Folder("c/h", kHostile);
         fs::rename(t->Host("c/inst"), t->Host("c/sticky"));
         GiveTree(t->Host("c/sticky"), kHostile);
         t->Folder("c/sticky", 0, 01777);
         t->Link("c/h/TEF5", t->Host("c/sticky"), kHostile);
       },
       T::Update("C:\\h\\TEF5"), 3, "h\\TEF5"},
      {"a sticky folder of root's holding H's installation, named",
       [](T* t) {
         fs::rename(t->Host("c/inst"), t->Host("c/sticky"));
         GiveTree(t->Host("c/sticky"), kHostile);
         t->Folder("c/sticky", 0, 01777);
       },
       T::Update("C:\\sticky"), 3, "sticky"},
      {"a sticky folder of root's holding H's installation, searched",
       [](T* t) {
         fs::rename(t->Host("c/inst"), t->Host("c/sticky"));
         GiveTree(t->Host("c/sticky"), kHostile);
         t->Folder("c/sticky", 0, 01777);
       },
       {"--unattended", "--accept-licence", "--json", "--search"}, 6, ""},
      {"V's Cfg a link into H's folder",
       [](T* t) { t->MoveOut("Cfg", "c/h/Cfg", kHostile); }, T::Update("C:\\inst"), 3, "Cfg"},
      {"V's Rus\\LBN a link into H's folder",
       [](T* t) { t->MoveOut("Rus/LBN", "c/h/LBN", kHostile); }, T::Update("C:\\inst"), 3,
       "LBN"},
      {"H's link in V's installation",
       [](T* t) {
         t->Folder("c/h/Doc", kHostile);
         fs::remove_all(t->Host("c/inst/Doc"));
         t->Link("c/inst/Doc", t->Host("c/h/Doc"), kHostile);
       },
       T::Update("C:\\inst"), 3, "Doc"},
      {"a folder of root's inside V's installation",
       [](T* t) { t->Folder("c/inst/Doc", 0); }, T::Update("C:\\inst"), 3, "Doc"},
      {"a folder of V's that V may not write",
       [](T* t) { t->Folder("c/inst/Doc", kOwner, 0555); }, T::Update("C:\\inst"), 11, "Doc"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* each : {"c/h", "c/admin", "c/sticky"}) fs::remove_all(dir_.host(each));
    ResetForeignInstallation();
    c.arrange(this);
    if (HasFatalFailure()) return;
    const Tree before = Disk();
    const PackageResult run = RunPackage("", c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    if (c.exit_code == 3) {
      EXPECT_NE(run.out.find("\"result\":\"unsafe-folder\""), std::string::npos) << run.out;
      EXPECT_NE(run.err.find("небезопасно"), std::string::npos) << run.err;
    }
    const Tree after = Disk();
    EXPECT_TRUE(after == before) << "changed: " << Changes(before, after);
  }
}

TEST_F(OwnerRulesTest, TheOwnersOwnLinksAreFollowedByRootAndByTheOwner) {
  const struct {
    const char* name;
    uid_t runner;
    std::vector<std::string> arguments;
  } runs[] = {
      {"root, folder named", 0, Update("C:\\inst")},
      {"root, search", 0, {"--unattended", "--accept-licence", "--json", "--search"}},
      {"V himself", kOwner, Update("C:\\inst")},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    fs::remove_all(dir_.host("c/v"));
    fs::remove_all(dir_.host("d"));
    ResetForeignInstallation();
    Folder("c/v", kOwner);
    // V's scratch drive, for V himself.
    Folder("d", kOwner);
    // V keeps the configuration folder and the program elsewhere, linked.
    MoveOut("Cfg", "c/v/shared/Cfg", kOwner);
    MoveOut("EXE/tef.exe", "c/v/bin/tef.exe", kOwner);
    run_as_ = r.runner;
    const PackageResult run =
        RunPackage("C=fixed:" + dir_.host("c") + ";D=fixed:" + dir_.host("d"), r.arguments);
    run_as_ = 0;
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("\"folder\":\"C:\\\\inst\""), std::string::npos) << run.out;
    // The record is rewritten in the linked folder, which stays linked.
    EXPECT_TRUE(fs::is_symlink(dir_.host("c/inst/Cfg")));
    Tree expected = expected_;
    EXPECT_TRUE(FollowedTree(dir_.host("c/inst")) == expected)
        << Differing(FollowedTree(dir_.host("c/inst")), expected);
    EXPECT_EQ(dir_.ReadFile("c/v/shared/Cfg/cfg.tef"), expected.at("Cfg/cfg.tef"));
    for (const auto& entry : fs::recursive_directory_iterator(dir_.host("c/v"))) {
      struct stat st;
      ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, kOwner) << entry.path();
    }
  }
}

TEST_F(OwnerRulesTest, TheConfigurationFileReadIsTheOneRewritten) {
  ResetForeignInstallation();
  // Two spellings of the one name, of two editions: the program's own
  // spelling is the one read, and the one rewritten.
  const std::string other = dir_.ReadFile("c/inst/Cfg/cfg.tef");
  dir_.WriteFile("c/inst/Cfg/Cfg.tef", CfgFile("5-2.9.1", 0));
  ASSERT_EQ(::chown(dir_.host("c/inst/Cfg/Cfg.tef").c_str(), kOwner, kOwner), 0);
  const PackageResult run = RunPackage("", Update("C:\\inst"));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\"edition_before\":\"5-2.9.1\""), std::string::npos) << run.out;
  // Rewritten as the finished record, which the reference copies hold too.
  EXPECT_EQ(dir_.ReadFile("c/inst/Cfg/Cfg.tef"), dir_.ReadFile("c/inst/Rus/Etalon/cfg.tef"));
  EXPECT_NE(dir_.ReadFile("c/inst/Cfg/Cfg.tef"), CfgFile("5-2.9.1", 0));
  EXPECT_EQ(dir_.ReadFile("c/inst/Cfg/cfg.tef"), other);
}

TEST_F(OwnerRulesTest, TheReportNamesTheFolderWritten) {
  ResetForeignInstallation();
  // Root's own link: root's choice, followed.
  Link("c/alias", dir_.host("c/inst"), 0);
  const PackageResult run = RunPackage("", Update("C:\\alias"));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\"folder\":\"C:\\\\inst\""), std::string::npos) << run.out;
  EXPECT_TRUE(Installation() == expected_) << Differing(Installation(), expected_);
}

// --check answers with the code the update then ends with, over setups
// the update refuses before it writes, and says when an earlier run was
// stopped under way.
TEST_F(OwnerRulesTest, CheckForeseesWhatTheUpdateRefuses) {
  using T = OwnerRulesTest;
  const struct {
    const char* name;
    std::function<void(T*)> arrange;
    uid_t runner;
    int exit_code;
    const char* interrupted;  // --check's interrupted_before
  } cases[] = {
      {"root's installation, run by an ordinary user",
       [](T* t) { GiveTree(t->Host("c/inst"), 0); }, kOwner, 11, "false"},
      {"a reference folder the owner may not write",
       [](T* t) { ASSERT_EQ(::chmod(t->Host("c/inst/Rus/Etalon").c_str(), 0555), 0); }, 0, 11,
       "false"},
      {"a read-only configuration file",
       [](T* t) { ASSERT_EQ(::chmod(t->Host("c/inst/Cfg/cfg.tef").c_str(), 0444), 0); }, 0, 11,
       "false"},
      {"a record an earlier run left marked",
       [](T* t) {
         t->dir_.WriteFile("c/inst/Cfg/cfg.tef", Marked(t->dir_.ReadFile("c/inst/Cfg/cfg.tef")));
         ASSERT_EQ(::chown(t->Host("c/inst/Cfg/cfg.tef").c_str(), kOwner, kOwner), 0);
       },
       0, 0, "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.host("d"));
    ResetForeignInstallation();
    Folder("d", kOwner);
    c.arrange(this);
    if (HasFatalFailure()) return;
    const std::string drives = "C=fixed:" + dir_.host("c") + ";D=fixed:" + dir_.host("d");
    run_as_ = c.runner;
    const Tree before = Disk();
    const PackageResult check = RunPackage(drives, {"--check", "--json", "--folder", "C:\\inst"});
    const Tree after_check = Disk();
    const PackageResult update = RunPackage(drives, Update("C:\\inst"));
    run_as_ = 0;
    EXPECT_EQ(check.exit_code, c.exit_code) << check.err;
    EXPECT_EQ(update.exit_code, c.exit_code) << update.err;
    EXPECT_TRUE(after_check == before) << "--check changed " << Changes(before, after_check);
    if (c.exit_code == 0) {
      EXPECT_NE(check.out.find(std::string("\"interrupted_before\":") + c.interrupted),
                std::string::npos)
          << check.out;
      EXPECT_NE(check.err.find("было прервано"), std::string::npos) << check.err;
    } else {
      EXPECT_NE(check.out.find("\"result\":\"not-writable\""), std::string::npos) << check.out;
    }
  }
}

// H swaps H's own installation folder with H's link to V's installation
// again and again while root searches and updates H's.
TEST_F(OwnerRulesTest, ASwapAfterTheSearchNeverLeadsToAnotherInstallation) {
  constexpr int kRuns = 8;
  int wrong = 0;
  int exchanges = 0;
  for (int i = 0; i < kRuns; ++i) {
    for (const char* each : {"c/h", "c/v"}) fs::remove_all(dir_.host(each));
    ResetForeignInstallation();
    // V's installation in V's private folder; H's a copy of it.
    Folder("c/v", kOwner, 0700);
    fs::rename(dir_.host("c/inst"), dir_.host("c/v/TEF5"));
    Folder("c/h", kHostile);
    fs::copy(dir_.host("c/v/TEF5"), dir_.host("c/h/TEF5"), fs::copy_options::recursive);
    GiveTree(dir_.host("c/h/TEF5"), kHostile);
    Link("c/h/TEF5.lnk", dir_.host("c/v/TEF5"), kHostile);
    const Tree before = FollowedTree(dir_.host("c/v"));
    {
      NameSwapper swapper(dir_.host("c/h/TEF5"), dir_.host("c/h/TEF5.lnk"), kHostile, 5000, 3);
      RunPackage("", {"--unattended", "--accept-licence", "--search", "--folder", "C:\\h\\TEF5"});
      exchanges += swapper.Stop();
    }
    if (FollowedTree(dir_.host("c/v")) != before) ++wrong;
  }
  std::cout << "[ swaps    ] search hand-over: " << wrong << " of " << kRuns
            << " runs wrote V's installation; " << exchanges / kRuns << " exchanges a run\n";
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tef::testing
