/*
 * Opens the file once and checks each logical file in turn through that same WFile: WOpen_file,
 * then WRead to the end, adding up what the live records occupy and comparing the sum with the
 * table length. An error inside one logical file becomes a fault line, and the loop goes on to the
 * next one.
 */
#include "tools/tefrec/structure_check.h"

#include <cstdint>
#include <memory>

#include "messages/creat_msg.h"
#include "messages/errors.h"
#include "recfile/rec_prefix.h"
#include "recfile/wfile.h"
#include "tools/tefrec/texts.h"

namespace tef::tefrec {
namespace {

std::string Logical(std::uint32_t n) { return "logical file " + std::to_string(n); }

// The faults of logical file n, or none.
void CheckLogicalFile(WFile& file, std::uint32_t n, std::vector<std::string>* faults) {
  try {
    file.WOpen_file(n);
  } catch (const ZError& error) {
    faults->push_back(Logical(n) + ": " + ShownText(error));
    return;
  }
  WRec rec;
  // The sum starts with LenEof because the table length includes the end-of-file record; records
  // with bodies of 10 and 20 bytes give LenEof + 2*kRecPrefixLen + 30.
  std::uint64_t live = LenEof;
  try {
    while (file.WRead(&rec)) live += kRecPrefixLen + rec.Len;
  } catch (const ZError& error) {
    faults->push_back(Logical(n) + ", record at offset " + std::to_string(file.GLastRec()) + ": " +
                      ShownText(error));
    return;
  }
  if (live != file.GLogLen(n)) {
    faults->push_back(Logical(n) + ": the table gives length " + std::to_string(file.GLogLen(n)) +
                      " but its records take " + std::to_string(live) +
                      " bytes (table entry at offset " +
                      std::to_string(kWHeaderLen + std::uint64_t{kWTableEntryLen} * n) + ")");
  }
}

}  // namespace

std::vector<std::string> CheckStructure(const std::string& name) {
  std::vector<std::string> faults;
  std::unique_ptr<WFile> file;
  try {
    file = std::make_unique<WFile>(name, true);
  } catch (const ZError& error) {
    // A file that cannot be opened at all is no finding about its content.
    if (error.Number() != kNoLookupMessage) throw;
    // kNoLookupMessage is the only opening error turned into a fault, and it ends the check with
    // that single line.
    faults.push_back("header: " + ShownText(error));
    return faults;
  }
  for (std::uint32_t n = 0; n < file->GCountFile(); ++n) CheckLogicalFile(*file, n, &faults);
  return faults;
}

}  // namespace tef::tefrec
