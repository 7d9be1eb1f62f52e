// Walking the records of one logical file as they lie in the file, for
// listing: the live records WRead yields, the deleted ones it passes over,
// and the end-of-file record.
#ifndef TEF_TOOLS_TEFREC_RECORD_WALK_H_
#define TEF_TOOLS_TEFREC_RECORD_WALK_H_

#include <cstdint>
#include <functional>
#include <string>

#include "recfile/wrec.h"

namespace tef::tefrec {

struct WalkedRecord {
  std::uint32_t offset = 0;
  const WRec* rec = nullptr;  // valid during the visit only
  bool end = false;           // the end-of-file record, visited last
};

// Visits the records of logical file n of the compound file name (a program
// name) in reading order. Reading is WFile's own, with its damage checks: a
// damaged file raises ZError after the records before the damage have been
// visited (the deleted ones WRead was passing over when it failed excepted).
void WalkLogicalFile(const std::string& name, std::uint32_t n,
                     const std::function<void(const WalkedRecord&)>& visit);

}  // namespace tef::tefrec

#endif  // TEF_TOOLS_TEFREC_RECORD_WALK_H_
