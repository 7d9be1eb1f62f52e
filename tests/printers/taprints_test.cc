// The listing rules that a real print service cannot show (it marks at most
// one default printer), over a stand-in source.
#include "printers/taprints.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "printers/printer_source.h"
#include "tests/printers/printers_test_util.h"

namespace tef {
namespace {

using testing::Row;
using testing::Rows;

// Enumerate hands back whatever records holds at the time of the call, so a test can change
// records between two listings by the same TAPrints.
class StandInPrinters : public PrinterSource {
 public:
  std::optional<std::vector<PrinterRecord>> Enumerate() override { return records; }

  std::optional<std::vector<PrinterRecord>> records;
};

enum Marks { kNone = 0, kDefault = 1, kNetwork = 2 };

// Turns the Marks bits into the two flags of PrinterRecord, in the order name, port, server,
// default, network.
PrinterRecord Printer(const char* name, const char* port, const char* server, int marks) {
  return PrinterRecord{name, port, server, (marks & kDefault) != 0, (marks & kNetwork) != 0};
}

// a and c are marked default; c and d are on another machine.
std::vector<PrinterRecord> TwoDefaults() {
  // Two records are marked default (a at 0, c at 2), which a real print service never reports.
  return {
      Printer("a", "file:///a", "", kDefault),
      Printer("b", "file:///b", "", kNone),
      Printer("c", "ipp://h1/c", "h1", kDefault | kNetwork),
      Printer("d", "ipp://h2/d", "h2", kNetwork),
  };
}

// Both port-style listings flag every default record, but return the last one's position, 2;
// GetDefaultPrn then names c at that position.
TEST(TAPrintsTest, WithSeveralDefaultsTheLastCounts) {
  StandInPrinters source;
  source.records = TwoDefaults();
  TAPrints printers(source);

  PrnList short_list, full_list;
  EXPECT_EQ(printers.GetListPrn9x(short_list), 2);
  EXPECT_EQ(printers.GetListPrnAll(full_list), 2);
  const std::vector<Row> with_ports = {
      {"a", "file:///a", kPrnDefault},
      {"b", "file:///b", 0},
      {"c", "ipp://h1/c", kPrnDefault},
      {"d", "ipp://h2/d", 0},
  };
  EXPECT_EQ(Rows(short_list), with_ports);
  EXPECT_EQ(Rows(full_list), with_ports);

  std::string name;
  EXPECT_EQ(printers.GetDefaultPrn(name), 2);
  EXPECT_EQ(name, "c");
}

// The server-style listing shows the server as text and sets only kPrnNetwork; it flags no
// default, though it still returns c's position.
TEST(TAPrintsTest, NtListingFlagsNetworkPrintersAndReturnsTheDefaultPosition) {
  StandInPrinters source;
  source.records = TwoDefaults();
  TAPrints printers(source);

  PrnList list;
  // The last default (c), not the last network printer (d).
  EXPECT_EQ(printers.GetListPrnNT(list), 2);
  EXPECT_EQ(Rows(list), (std::vector<Row>{
                            {"a", "", 0},
                            {"b", "", 0},
                            {"c", "h1", kPrnNetwork},
                            {"d", "h2", kPrnNetwork},
                        }));
}

TEST(TAPrintsTest, PositionsCountOnlyTheEntriesOfTheListing) {
  StandInPrinters source;
  source.records = TwoDefaults();
  TAPrints printers(source);

  PrnList list;
  ASSERT_EQ(printers.GetListPrn9x(list), 2);
  // The entries the caller's list already held do not count.
  EXPECT_EQ(printers.GetListPrnNT(list), 2);
  // Four entries from the first listing and four appended by the second; c lands at index 6 (4 +
  // 2), while the returned and remembered position stays 2.
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list[6]->name, "c");
  EXPECT_EQ(list[6]->text, "h1");

  std::string name;
  EXPECT_EQ(printers.GetDefaultPrn(name), 2);
  EXPECT_EQ(name, "c");
}

TEST(TAPrintsTest, ListingWithoutDefaultForgetsThePreviousOne) {
  StandInPrinters source;
  source.records = TwoDefaults();
  TAPrints printers(source);
  PrnList first;
  ASSERT_EQ(printers.GetListPrnAll(first), 2);

  // TAPrints reads the same source again, so the next listing sees only x, which carries no
  // default mark.
  source.records = std::vector<PrinterRecord>{Printer("x", "file:///x", "", kNone)};
  PrnList second;
  EXPECT_EQ(printers.GetListPrnAll(second), -1);
  EXPECT_EQ(Rows(second), (std::vector<Row>{{"x", "file:///x", 0}}));
}

}  // namespace
}  // namespace tef
