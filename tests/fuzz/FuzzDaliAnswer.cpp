// DALI gateway answers: whatever the gateway sends back, the backward frame is part of the
// answer, its byte is one byte, a group mask is 16 bits, and a frame handed over as text goes
// out as four characters of code 48 + nibble. Input lines: the answer, a second answer, a text.
#include "FuzzCheck.h"
#include "dali/DaliGateway.h"
#include "link/Frame.h"

namespace orv::fuzz {

int daliAnswerOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "DALI answer";
  const std::vector<std::string> parts = splitLines(bytes(data, size));
  const std::string& answer = parts[0];
  const std::string& second = parts.size() > 1 ? parts[1] : answer;
  const std::string& text = parts.size() > 2 ? parts[2] : answer;

  for (const std::string& a : {answer, second}) {
    const std::string backward = daliBackwardFrame(a);
    check(backward.size() <= a.size(), kName, "backward frame longer than the answer");
    check(backward.empty() || a.find(backward) != std::string::npos, kName,
          "backward frame not taken from the answer");
    if (const auto byte = daliBackwardByte(backward))
      check(*byte >= 0 && *byte <= 255, kName, "backward byte out of range");
    if (const auto byte = daliBackwardByte(a)) check(*byte >= 0 && *byte <= 255, kName, "byte");
  }
  const int mask = daliGroupMask(daliBackwardFrame(answer), daliBackwardFrame(second));
  check(mask >= 0 && mask <= 0xFFFF, kName, "group mask beyond 16 bits");
  const int rawMask = daliGroupMask(answer, second);
  check(rawMask >= 0 && rawMask <= 0xFFFF, kName, "group mask beyond 16 bits");

  if (const auto frame = daliFrameOf(text)) {
    check(*frame >= 0 && *frame <= 0xFFFF, kName, "frame beyond 16 bits");
    const std::string command = daliGatewayCommand("80311", *frame);
    const std::string tail = command.substr(command.size() - 4);
    int back = 0;
    for (const char c : tail) {
      check(c >= 48 && c < 48 + 16, kName, "frame character out of range");
      back = back * 16 + (c - 48);
    }
    check(back == *frame, kName, "the frame does not go out as read");
    check(command.find(STX) == 6, kName, "command without serial and STX");
  }
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(daliAnswerOne)
