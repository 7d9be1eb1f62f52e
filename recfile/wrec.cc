/*
 * Allocates the body buffer, clamping a negative size to zero, and frees it.
 */
#include "recfile/wrec.h"

#include <algorithm>

namespace tef {

WRec::WRec() : WRec(UseLenRec) {}

WRec::WRec(int size) : Buf(new char[std::max(size, 0)]), size_(std::max(size, 0)) {}

WRec::~WRec() { delete[] Buf; }

}  // namespace tef
