// Parity-mark decoding: the terminal's marks read the same however the line cuts the bytes
// into chunks, a decoded chunk is never longer than what came, and bytes without a mark pass
// unchanged. The first input byte picks the parity check and where the chunks are cut.
#include "FuzzCheck.h"
#include "link/ParityMarks.h"

namespace orv::fuzz {

int parityMarksOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "parity marks";
  if (size == 0) return 0;
  const bool parityCheck = (data[0] & 1) != 0;
  const std::size_t stride = 1 + (data[0] >> 1) % 7;
  const std::string line = bytes(data + 1, size - 1);

  ParityMarkDecoder whole;
  const ParityMarkDecoder::Result once = whole.decode(line, parityCheck);
  check(once.bytes.size() <= line.size(), kName, "decoded more bytes than came");
  if (line.find('\xFF') == std::string::npos)
    check(once.bytes == line && once.damaged == 0 && !whole.pending(), kName,
          "bytes without a mark were changed");

  ParityMarkDecoder pieces;
  std::string joined;
  int damaged = 0;
  for (std::size_t at = 0; at < line.size(); at += stride) {
    const ParityMarkDecoder::Result r = pieces.decode(line.substr(at, stride), parityCheck);
    joined += r.bytes;
    damaged += r.damaged;
  }
  check(joined == once.bytes && damaged == once.damaged, kName,
        "the chunks read otherwise than the whole");
  check(pieces.pending() == whole.pending(), kName, "the chunks hold back otherwise");
  whole.reset();
  check(!whole.pending(), kName, "reset kept bytes back");
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(parityMarksOne)
