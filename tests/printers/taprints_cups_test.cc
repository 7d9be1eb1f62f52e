// TAPrints against a real CUPS scheduler that each test starts for itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "printers/taprints.h"
#include "tests/printers/printers_test_util.h"
#include "tests/printers/private_scheduler.h"

namespace tef {
namespace {

using testing::kVariants;
using testing::PrivateScheduler;
using testing::Row;
using testing::Rows;
using testing::UseCupsServer;
using testing::Variant;

// Each test gets a scheduler of its own, so printers, defaults and removals made in one test never
// reach the next.
class PrintersOverCupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scheduler comes first: its constructor returns only once it accepts connections, and
    // UseCupsServer needs its socket path from server().
    scheduler_ = std::make_unique<PrivateScheduler>();
    UseCupsServer(scheduler_->server());
  }
  // TheUsersOwnDefaultDestinationWins sets LPDEST with setenv; left set, it would make gamma the
  // default in every later test of this process.
  void TearDown() override { unsetenv("LPDEST"); }

  // alpha, beta (the default), far (on another machine), gamma.
  void AddOfficePrinters() const {
    // Printers are added out of alphabetical order, while every expected listing is alphabetical,
    // so the order checked is the listing's own and not the order of creation.
    scheduler_->AddPrinter("gamma", "file:///dev/null");
    scheduler_->AddPrinter("alpha", "file:///dev/null");
    // The host ends in .invalid, which never resolves; the server-style variant is expected to
    // show it as the server with kPrnNetwork.
    scheduler_->AddPrinter("far", "ipp://printhost.invalid/printers/far");
    scheduler_->AddPrinter("beta", "file:///dev/null");
    // lpadmin -d makes beta the scheduler's default, which sits at position 1 once sorted (alpha
    // 0, beta 1).
    scheduler_->Admin({"-d", "beta"});
  }

  std::unique_ptr<PrivateScheduler> scheduler_;
};

TEST_F(PrintersOverCupsTest, EachVariantListsThePrintersAndTheDefaultPosition) {
  AddOfficePrinters();
  const std::vector<Row> with_ports = {
      {"alpha", "file:///dev/null", 0},
      {"beta", "file:///dev/null", kPrnDefault},
      {"far", "ipp://printhost.invalid/printers/far", 0},
      {"gamma", "file:///dev/null", 0},
  };
  // In the server-style listing, local printers have an empty text, and beta carries no
  // kPrnDefault, yet the variant still returns position 1 below.
  const std::vector<Row> with_servers = {
      {"alpha", "", 0},
      {"beta", "", 0},
      {"far", "printhost.invalid", kPrnNetwork},
      {"gamma", "", 0},
  };
  const struct {
    Variant variant;
    // A reference to the local vectors above, which outlive the loop.
    const std::vector<Row>& rows;
  } cases[] = {
      {kVariants[0], with_ports},
      {kVariants[1], with_servers},
      {kVariants[2], with_ports},
  };
  for (const auto& c : cases) {
    // A fresh TAPrints for each variant, so GetDefaultPrn reports what this variant's listing
    // found.
    TAPrints printers;
    PrnList list;
    EXPECT_EQ((printers.*c.variant.list)(list), 1) << c.variant.name;
    EXPECT_EQ(Rows(list), c.rows) << c.variant.name;

    std::string name;
    EXPECT_EQ(printers.GetDefaultPrn(name), 1) << c.variant.name;
    EXPECT_EQ(name, "beta") << c.variant.name;
  }
}

TEST_F(PrintersOverCupsTest, DefaultPrnWithoutListingNamesTheDefaultAtNoPosition) {
  AddOfficePrinters();
  TAPrints printers;
  std::string name;
  // Without a listing first, the default's name is still found, but there is no position to
  // report, so the result is -1.
  EXPECT_EQ(printers.GetDefaultPrn(name), -1);
  EXPECT_EQ(name, "beta");
}

TEST_F(PrintersOverCupsTest, TheUsersOwnDefaultDestinationWins) {
  AddOfficePrinters();
  // LPDEST names gamma over the scheduler's default beta: gamma is last of the four, so position
  // 3, and beta loses its flag.
  setenv("LPDEST", "gamma", 1);
  TAPrints printers;
  PrnList list;
  EXPECT_EQ(printers.GetListPrn9x(list), 3);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1]->flags, 0u);
  EXPECT_EQ(list[3]->flags, kPrnDefault);
}

TEST_F(PrintersOverCupsTest, TheDefaultThatLpoptionsSetWins) {
  AddOfficePrinters();
  // What "lpoptions -d alpha" writes for a user.
  const std::string settings = std::string(std::getenv("HOME")) + "/.cups";
  // The file is written before TAPrints lists and removed before any ASSERT can leave the test
  // early, so no later test sees alpha as the user's default.
  std::filesystem::create_directories(settings);
  std::ofstream(settings + "/lpoptions") << "Default alpha\n";
  TAPrints printers;
  PrnList list;
  const int position = printers.GetListPrn9x(list);
  std::filesystem::remove_all(settings);
  EXPECT_EQ(position, 0);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]->flags, kPrnDefault);
  EXPECT_EQ(list[1]->flags, 0u);
}

TEST_F(PrintersOverCupsTest, RemovingTheDefaultLeavesNoStalePosition) {
  AddOfficePrinters();
  TAPrints printers;
  PrnList first;
  ASSERT_EQ(printers.GetListPrnAll(first), 1);

  // Removing beta leaves three printers and no default; GetDefaultPrn must not report the position
  // that the first listing found.
  scheduler_->Admin({"-x", "beta"});
  PrnList second;
  EXPECT_EQ(printers.GetListPrnAll(second), -1);
  EXPECT_EQ(second.size(), 3u);
  std::string name = "unchanged";
  EXPECT_EQ(printers.GetDefaultPrn(name), -1);
  EXPECT_EQ(name, "unchanged");
}

TEST_F(PrintersOverCupsTest, CyrillicNamesArriveInWindows1251) {
  // The scheduler gets the UTF-8 name, while the expectations use the _w form, which is the
  // encoding the test's name states.
  scheduler_->AddPrinter("Бухгалтерия", "file:///dev/null");
  scheduler_->Admin({"-d", "Бухгалтерия"});
  TAPrints printers;
  PrnList list;
  EXPECT_EQ(printers.GetListPrn9x(list), 0);
  EXPECT_EQ(Rows(list), (std::vector<Row>{{"Бухгалтерия"_w, "file:///dev/null", kPrnDefault}}));
  std::string name;
  EXPECT_EQ(printers.GetDefaultPrn(name), 0);
  EXPECT_EQ(name, "Бухгалтерия"_w);
}

// No printers are added, so every variant has to report -1 and add nothing; the "unchanged" name
// shows that GetDefaultPrn leaves its argument alone.
TEST_F(PrintersOverCupsTest, NoPrintersGiveAnEmptyListAndNoDefault) {
  for (const Variant& variant : kVariants) {
    TAPrints printers;
    PrnList list;
    EXPECT_EQ((printers.*variant.list)(list), -1) << variant.name;
    EXPECT_TRUE(list.empty()) << variant.name;
    std::string name = "unchanged";
    EXPECT_EQ(printers.GetDefaultPrn(name), -1) << variant.name;
    EXPECT_EQ(name, "unchanged") << variant.name;
  }
}

}  // namespace
}  // namespace tef
