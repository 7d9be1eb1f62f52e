// A compound file whose records are scattered by edits, shared by the
// record-file utility tests and the tool tests.
#ifndef TEF_TESTS_RECFILE_REC_UTILS_TEST_UTIL_H_
#define TEF_TESTS_RECFILE_REC_UTILS_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "recfile/rec_utils.h"
#include "recfile/wfile.h"
#include "tests/recfile/wfile_test_util.h"

namespace tef::testing {

using LogicalContents = std::vector<std::vector<ReadRecord>>;

// What WRead yields from every logical file of the compound file name.
inline LogicalContents ReadContents(const std::string& name) {
  WFile file(name, true);
  LogicalContents contents;
  for (std::uint32_t n = 0; n < file.GCountFile(); ++n) contents.push_back(ReadLogical(file, n));
  return contents;
}

// The offsets of the records WRead yields from logical file n.
inline std::vector<std::uint32_t> RecordOffsets(WFile& file, std::uint32_t n) {
  std::vector<std::uint32_t> offsets;
  file.WOpen_file(n);
  WRec rec;
  while (file.WRead(&rec)) offsets.push_back(file.GLastRec());
  return offsets;
}

// The body of a text record (WWrite of a text).
inline std::string TextBody(const std::string& text) {
  return Le16(static_cast<std::uint16_t>(text.size())) + text;
}

// Creates name with creat_bf (the version in logical file 0), builds
// logical files 1 and 2 and edits them with every kind of WEditFile, so that
// their records are scattered, linked by continuation addresses, with dead
// space between. The result reads as ScatteredContents() says.
inline void WriteScattered(const std::string& name) {
  using namespace tef::literals;
  ASSERT_FALSE(creat_bf(name, 3));
  WFile file(name);
  file.WCreat_file(1);
  file.WWrite(std::string("one"));
  file.WWrite(std::string("two"));
  file.WWrite(std::string("три"_w));
  file.WClose_file(1);
  file.WCreat_file(2);
  file.WWrite(5, 4, "abcd");
  file.WWrite(6, 2, "ef");
  file.WClose_file(2);

  const std::vector<std::uint32_t> one = RecordOffsets(file, 1);
  const std::vector<std::uint32_t> two = RecordOffsets(file, 2);
  ASSERT_EQ(one.size(), 3u);
  ASSERT_EQ(two.size(), 2u);
  WRec rec;
  FillRec(&rec, 0, TextBody("two, longer now"));
  file.WEditFile(WEdit::kUpdate, 1, one[1], 0, &rec);  // relocated, old one forwards
  FillRec(&rec, 7, "inserted");
  file.WEditFile(WEdit::kInsert, 1, one[0], one[1], &rec);  // after "one"
  FillRec(&rec, 8, "new first");
  file.WEditFile(WEdit::kInsert, 1, EmptyAdr, one[0], &rec);
  file.WEditFile(WEdit::kDelete, 1, one[2], 0, nullptr);  // "три"
  FillRec(&rec, 9, "moved abcd");
  file.WEditFile(WEdit::kRelocate, 2, two[0], two[1], &rec);
  FillRec(&rec, 6, "EF");
  file.WEditFile(WEdit::kOverwrite, 2, two[1], 0, &rec);
}

inline LogicalContents ScatteredContents() {
  return {
      {{0, "5-2.9.0"}},
      {{8, "new first"}, {0, TextBody("one")}, {7, "inserted"}, {0, TextBody("two, longer now")}},
      {{9, "moved abcd"}, {6, "EF"}},
  };
}

}  // namespace tef::testing

#endif  // TEF_TESTS_RECFILE_REC_UTILS_TEST_UTIL_H_
