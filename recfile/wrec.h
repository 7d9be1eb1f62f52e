// WRec: the record buffer every record read or written passes through: the
// decoded prefix (rec_prefix.h) plus a body buffer of fixed capacity.
#ifndef TEF_RECFILE_WREC_H_
#define TEF_RECFILE_WREC_H_

#include <cstdint>

#include "recfile/rec_prefix.h"

namespace tef {

class WRec {
 public:
  // A body buffer of UseLenRec bytes.
  WRec();
  // A body buffer of size bytes; a negative size gives an empty buffer.
  explicit WRec(int size);
  ~WRec();

  WRec(const WRec&) = delete;
  WRec& operator=(const WRec&) = delete;

  // The body capacity in bytes. Invariant: Len <= GSize() for every body a
  // reader stores. Readers that treat the body as text write a terminating
  // zero at Buf[Len] and so need Len < GSize().
  int GSize() const { return size_; }

  std::uint8_t Type = 0;  // the type byte as stored; bit 7 = deleted
  std::uint32_t Adr = EmptyAdr;
  std::uint16_t Len = 0;  // valid body bytes in Buf
  // The body, owned by this buffer and never cleared: it holds whatever was
  // stored last.
  char* const Buf;

 private:
  const int size_;
};

}  // namespace tef

#endif  // TEF_RECFILE_WREC_H_
