// Message composition over arbitrary values and numbers.
//
// Input: bytes 0-1 the message number (little-endian; numbers without a text
// included), the rest the values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "messages/creat_msg.h"
#include "platform/byte_order.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int number = tef::LoadLe16(data);
  const std::string values(reinterpret_cast<const char*>(data) + 2, size - 2);
  tef::creat_msg(values, number);
  return 0;
}
