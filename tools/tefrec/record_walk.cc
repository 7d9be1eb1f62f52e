#include "tools/tefrec/record_walk.h"

#include "recfile/rec_prefix.h"
#include "recfile/wfile.h"

namespace tef::tefrec {

void WalkLogicalFile(const std::string& name, std::uint32_t n,
                     const std::function<void(const WalkedRecord&)>& visit) {
  // reader follows the logical file with WRead, which checks every record
  // it reaches; tracer goes back over the deleted records WRead skipped
  // between two records it returned. That stretch has just been read and
  // checked along the same links, so the trace ends where WRead's did.
  WFile reader(name, true);
  WFile tracer(name, true);
  reader.WOpen_file(n);
  WRec rec;
  WRec passed;
  for (;;) {
    const std::uint32_t from = reader.GPos();
    const bool more = reader.WRead(&rec);
    const std::uint32_t at = reader.GLastRec();
    for (std::uint32_t pos = from; pos != at;) {
      tracer.WAbsSeek(pos);
      tracer.WRead(&passed, true);
      visit({pos, &passed, false});
      pos = passed.Adr == EmptyAdr ? pos + kRecPrefixLen + passed.Len : passed.Adr;
    }
    visit({at, &rec, !more});
    if (!more) return;
  }
}

}  // namespace tef::tefrec
