/*
 * Index checks keep byte access inside the four stored bytes; outside, reads give 0.
 */
#include "recfile/dw32.h"

namespace tef {

std::uint8_t S_DW32::GbDW(int i) const {
  return i >= 0 && i < 4 ? static_cast<std::uint8_t>(bytes_[i]) : 0;
}

void S_DW32::SbDW(int i, std::uint8_t b) {
  if (i >= 0 && i < 4) bytes_[i] = static_cast<char>(b);
}

}  // namespace tef
