#pragma once

#include <string>

namespace orv {

// Decodes the terminal's parity marking (INPCK and PARMRK on, IGNPAR off): a character received
// with a parity or framing error arrives as 0xFF 0x00 c, a real 0xFF as 0xFF 0xFF. A damaged
// character becomes ENQ while the parity check option is on and c while it is off. Marks may be
// split across reads; the decoder keeps the unfinished part until the next chunk.
class ParityMarkDecoder {
 public:
  struct Result {
    std::string bytes;
    int damaged = 0;  // marked characters seen in this chunk
  };

  Result decode(const std::string& chunk, bool parityCheck);

  // Bytes held back because a mark is not complete yet.
  bool pending() const { return !held_.empty(); }
  void reset() { held_.clear(); }

 private:
  std::string held_;
};

}  // namespace orv
