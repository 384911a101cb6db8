#pragma once

#include <string>

namespace orv::test {

// Bytes 0 to 255 in order.
inline std::string everyByteValue() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Bytes 255 down to 0.
inline std::string everyByteValueBackwards() {
  const std::string bytes = everyByteValue();
  return std::string(bytes.rbegin(), bytes.rend());
}

// Bytes that must cross a line unchanged in both directions.
struct Payload {
  const char* what;
  std::string bytes;
};

inline const Payload kLinePayloads[] = {
    {"a query frame", std::string("\x01y2012345\x02\x17\x03")},
    {"every byte value", everyByteValue()},
    {"every byte value backwards", everyByteValueBackwards()},
    {"look-alikes of parity marks", std::string("\xFF\x00Z\xFF\xFF\xFF", 6)},
    {"a trailing 0xFF", std::string("AB\xFF")},
};

}  // namespace orv::test
