// A package of several megabytes, as real ones are: its checksum is summed
// in blocks by the builder and by the update, and must equal the sum of
// the whole range in one go, which small packages cannot show.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/installation_fixture.h"
#include "tests/support/package_fixture.h"
#include "update/update_view.h"
#include "update/updater.h"

namespace tef::testing {
namespace {

class LargePackageTest : public InstallationFixture {};

TEST_F(LargePackageTest, BlockSumsEqualTheWholeRangeSum) {
  std::mt19937 random(11);
  std::string incompressible(3 * 1024 * 1024 + 3, '\0');
  for (char& c : incompressible) c = static_cast<char>(random());
  dir_.WriteFile("tree/set3/Doc/big.bin", incompressible);
  dir_.WriteFile("image", "image");
  const std::string package = dir_.host("package");
  ASSERT_EQ(RunTefpack("build '" + dir_.host("tree") + "' --image '" + dir_.host("image") +
                       "' -o '" + package + "'"),
            0);
  const std::string built = dir_.ReadFile("package");
  ASSERT_GT(built.size(), incompressible.size());
  std::string resealed = built;
  Reseal(&resealed);
  EXPECT_EQ(Get32(built, built.size() - 8), Get32(resealed, resealed.size() - 8));
  EXPECT_EQ(Get32(built, built.size() - 4), Get32(resealed, resealed.size() - 4));

  NullUpdateView view;
  Updater updater(package);
  EXPECT_TRUE(updater.Unpack(view)) << (Messages().empty() ? "" : Messages().front());
}

}  // namespace
}  // namespace tef::testing
