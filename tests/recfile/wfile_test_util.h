// Shared helpers of the record-file tests: record files built byte by byte,
// and reading a logical file back.
#ifndef TEF_TESTS_RECFILE_WFILE_TEST_UTIL_H_
#define TEF_TESTS_RECFILE_WFILE_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "recfile/wfile.h"
#include "tests/recfile/plainfile_test_util.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/temp_dir.h"

namespace tef::testing {

inline std::string Le32(std::uint32_t value) {
  std::string bytes(4, '\0');
  StoreLe32(bytes.data(), value);
  return bytes;
}

inline std::string Le16(std::uint16_t value) { return Le32(value).substr(0, 2); }

// One record: prefix and body.
inline std::string Record(std::uint8_t type, const std::string& body,
                          std::uint32_t adr = EmptyAdr) {
  return std::string(1, static_cast<char>(type)) + Le32(adr) +
         Le16(static_cast<std::uint16_t>(body.size())) + body;
}

inline std::string EofRecord() { return Record(0, "@"); }

// A record buffer holding one record of the type and body, to be written.
inline void FillRec(WRec* rec, std::uint8_t type, const std::string& body) {
  rec->Type = type;
  rec->Adr = EmptyAdr;
  rec->Len = static_cast<std::uint16_t>(body.size());
  body.copy(rec->Buf, body.size());
}

// A compound file written in one pass: logical file i holds the records
// logical[i] (whole records, without the end-of-file record).
inline std::string Compound(const std::vector<std::string>& logical) {
  const auto count = static_cast<std::uint32_t>(logical.size());
  std::uint32_t offset = 8 + 8 * count;
  std::string table;
  std::string records;
  for (const std::string& file : logical) {
    const std::string bytes = file + EofRecord();
    table += Le32(offset) + Le32(static_cast<std::uint32_t>(bytes.size()));
    records += bytes;
    offset += static_cast<std::uint32_t>(bytes.size());
  }
  return Le32(offset) + Le32(count) + table + records;
}

// The record file the edit tests change: logical file 0 holds "aa", "bb",
// "cc" (types 1 to 3), logical file 1 holds "zz" (type 9).
inline std::string EditedFile() {
  return Compound({Record(1, "aa") + Record(2, "bb") + Record(3, "cc"), Record(9, "zz")});
}
// Where record index of logical file 0 of EditedFile stands.
inline std::uint32_t EditedRecordAt(int index) { return 24 + 9 * index; }

// The type and body of each record WRead yields from logical file n.
struct ReadRecord {
  int type;
  std::string body;
  bool operator==(const ReadRecord&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReadRecord& rec) {
  return out << "{" << rec.type << ", \"" << rec.body << "\"}";
}

inline std::vector<ReadRecord> ReadAll(WFile& file) {
  std::vector<ReadRecord> records;
  WRec rec;
  while (file.WRead(&rec)) records.push_back({rec.Type, std::string(rec.Buf, rec.Len)});
  return records;
}

inline std::vector<ReadRecord> ReadLogical(WFile& file, std::uint32_t n) {
  file.WOpen_file(n);
  return ReadAll(file);
}

class WFileTest : public ::testing::Test {
 protected:
  std::string Name(const std::string& relative) const { return ProgramName(dir_, relative); }
  std::string Host(const std::string& relative) const { return dir_.host(relative); }

  TempDir dir_;
  RecordingPresenter presenter_;
};

}  // namespace tef::testing

#endif  // TEF_TESTS_RECFILE_WFILE_TEST_UTIL_H_
