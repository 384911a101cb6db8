#include "link/ParityMarks.h"

#include "link/Frame.h"

namespace orv {

ParityMarkDecoder::Result ParityMarkDecoder::decode(const std::string& chunk, bool parityCheck) {
  Result r;
  std::string in = held_ + chunk;
  held_.clear();
  std::size_t i = 0;
  while (i < in.size()) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b != 0xFF) {
      r.bytes += in[i++];
      continue;
    }
    if (i + 1 >= in.size()) break;  // lone 0xFF: wait for the next chunk
    const auto next = static_cast<unsigned char>(in[i + 1]);
    if (next == 0xFF) {
      r.bytes += static_cast<char>(0xFF);
      i += 2;
    } else if (next == 0x00) {
      if (i + 2 >= in.size()) break;  // 0xFF 0x00 without its character yet
      r.bytes += parityCheck ? ENQ : in[i + 2];
      ++r.damaged;
      i += 3;
    } else {
      // Not a mark the terminal produces; pass the bytes on as received.
      r.bytes += in[i++];
    }
  }
  held_ = in.substr(i);
  return r;
}

}  // namespace orv
