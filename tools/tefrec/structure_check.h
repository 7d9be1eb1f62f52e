// The structural check of a compound record file behind "tefrec check".
#ifndef TEF_TOOLS_TEFREC_STRUCTURE_CHECK_H_
#define TEF_TOOLS_TEFREC_STRUCTURE_CHECK_H_

#include <string>
#include <vector>

namespace tef::tefrec {

// Opens the compound file name (a program name) read only and reads every
// logical file to its end with WFile's own damage checks. Returns one line
// (UTF-8) per fault, each naming where it lies: the header and table; a
// table entry that does not fit the data; the record at which reading a
// logical file failed (zero or oversized length, a record past the end, a
// continuation beyond the data or in a loop); or a table length other than
// the bytes of the logical file's live records and its end-of-file record.
// A fault of the header or table ends the check (nothing else can be
// trusted); a fault in one logical file does not stop the others' checks.
// A file that cannot be opened (missing, refused) raises its ZError.
std::vector<std::string> CheckStructure(const std::string& name);

}  // namespace tef::tefrec

#endif  // TEF_TOOLS_TEFREC_STRUCTURE_CHECK_H_
