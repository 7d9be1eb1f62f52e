// The process-wide pool of record buffers, so that the record file does not
// allocate a UseLenRec-byte body for every logical file it opens.
//
// Single-threaded: every call must come from the same thread. A pooled buffer
// is in use from GetBuf until FreeBuf; its owner must not delete it.
#ifndef TEF_RECFILE_BUF_POOL_H_
#define TEF_RECFILE_BUF_POOL_H_

#include "recfile/wrec.h"

namespace tef {

// Released buffers are kept for reuse while the pool holds at most this many
// entries; a buffer released into a larger pool is destroyed.
inline constexpr int kBufPoolKeep = 15;

// Message number of the error raised for a buffer the pool does not hold as
// in use.
inline constexpr int kBufNotInUse = 4;

// Creates the empty pool. A pool that already exists is kept as it is.
void InitBuf();
// The same; the text is not consulted (callers pass their program name).
inline void InitBuf(const char*) { InitBuf(); }

// The first free buffer in creation order, or a new default buffer appended
// to the pool when none is free (the pool is created first if there is none).
// A reused buffer keeps the prefix and body it last held.
WRec* GetBuf();

// Gives back a buffer obtained from GetBuf. Raises ZError("", kBufNotInUse)
// when rec is not a buffer of the pool in use (never obtained, already
// released, null, or the pool destroyed meanwhile).
void FreeBuf(WRec* rec);

// Destroys every buffer of the pool, in use or not, and the pool itself.
// Pointers handed out by GetBuf dangle afterwards.
void DeInitBuf();

// The number of buffers the pool holds, free and in use.
int GBufCount();

}  // namespace tef

#endif  // TEF_RECFILE_BUF_POOL_H_
