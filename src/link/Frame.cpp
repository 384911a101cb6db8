/*
 * Builds the frames sent on the module bus and judges the answers that come back. frameQuery turns
 * a query text into a module body (SOH "y2" ... ETB ETX), or into a bus body when the text carries
 * the "JINA" prefix. judgeAnswer cuts the received text from its first SOH to ETB ETX and checks
 * it step by step, using comparedHeadLength and echoesQuery to tie the answer to this frame. The
 * remaining functions build bus-level queries and switch or level frames from bank and address
 * numbers.
 */
#include "link/Frame.h"

#include <cstdio>
#include <string_view>

namespace orv {

std::string moduleCommand(char command, const std::string& serial, const std::string& data) {
  return std::string(1, command) + serial + STX + data;
}

std::string headerQuery(const std::string& serial) {
  return moduleCommand('0', serial);
}

int headerAnswerUnitFlags(const std::string& answer) {
  // An answer of 17 characters or fewer yields 0. The flags position counts from 1, hence the -1,
  // and the byte is read as unsigned so values above 127 stay positive.
  if (answer.size() < kHeaderAnswerUnitLength) return 0;
  return static_cast<unsigned char>(answer[kHeaderAnswerUnitFlagsPos - 1]);
}

std::string frameModuleBody(const std::string& commandText) {
  return std::string(1, SOH) + "y2" + commandText + ETB + ETX;
}

std::string frameBusBody(const std::string& busText) {
  return std::string(1, SOH) + busText + ETB + ETX;
}

std::string frameQuery(const std::string& queryText) {
  // Only a leading prefix counts. A text shorter than four characters simply compares unequal and
  // goes out as a module body.
  const std::string prefix = kBusBodyPrefix;
  if (queryText.compare(0, prefix.size(), prefix) == 0)
    return frameBusBody(queryText.substr(prefix.size()));
  return frameModuleBody(queryText);
}

int comparedHeadLength(const std::string& frame, bool answerRequired) {
  // For relayStateQuery(1, 7) the frame is SOH "?d107" STX ETB ETX. Its six characters from index
  // 2 hold STX at offset 4, so 5 answer characters, "d107" plus STX, must repeat the frame.
  if (!answerRequired || frame.size() < 3) return 0;
  const std::string six = frame.substr(2, 6);
  const auto pos = six.find(STX);
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

namespace {

// A module command with a serial number: SOH "y2", the command character, five serial
// characters, STX at frame position 10 and nowhere before it.
constexpr std::size_t kEchoedHeadEnd = 10;  // the head runs from position 2 to STX

// True only when the first STX after "y2" sits at index 9. That means the command character and
// exactly five serial characters lie between "y2" and STX.
bool isModuleCommandFrame(const std::string& frame) {
  return frame.size() > kEchoedHeadEnd && frame.compare(0, 3, std::string(1, SOH) + "y2") == 0 &&
         frame.find(STX, 3) == kEchoedHeadEnd - 1;
}

// A frame shorter than five characters just fails the compare.
bool isScanQueryFrame(const std::string& frame) {
  return frame.compare(0, 5, std::string(1, SOH) + "y2\"" + STX) == 0;
}

}  // namespace

bool echoesQuery(const std::string& frame, const std::string& answer) {
  // The answer's head must name the module and command asked (positions 3 to 10 repeat the
  // frame's), and a scan answer must be one: "2#", a serial number, STX. Position 2, the "y",
  // has its own check and error.
  if (isModuleCommandFrame(frame))
    return answer.size() > kEchoedHeadEnd && answer.compare(2, 8, frame, 2, 8) == 0;
  if (isScanQueryFrame(frame))
    return answer.size() > kEchoedHeadEnd && answer.compare(2, 2, "2#") == 0 &&
           answer[kEchoedHeadEnd - 1] == STX;
  // Other frames pass here; they are held only by the comparedHeadLength check.
  return true;
}

AnswerJudgement judgeAnswer(const std::string& frame, const std::string& received,
                            bool answerRequired) {
  AnswerJudgement j;
  // Silence is valid only when no answer was required. An empty text with an answer required falls
  // through to "Not SOH".
  if (received.empty() && !answerRequired) return j;

  std::string text = received;
  const auto soh = text.find(SOH);
  // Anything before the first SOH is dropped as noise.
  if (soh != std::string::npos) text.erase(0, soh);

  auto reject = [&j](const char* name) {
    j.verdict = AnswerVerdict::Rejected;
    j.error = name;
    return j;
  };

  // A second SOH means two answers ran together.
  if (text.size() > 1 && text.find(SOH, 1) != std::string::npos) return reject("More answers");

  const std::string trailer{ETB, ETX};
  const auto end = text.find(trailer);
  // The text is cut after the first ETB ETX. Without that trailer it is cut to one character, so
  // the next checks reject it.
  if (end != std::string::npos)
    text.erase(end + 2);
  else if (text.size() > 1)
    text.erase(1);

  if (text.empty() || text[0] != SOH) return reject("Not SOH");
  if (text.size() < 2 || text.compare(text.size() - 2, 2, trailer) != 0)
    return reject("Not ETB ETX");

  // This is computed before the echo checks but reported after them, so a wrong echo takes
  // precedence over a missing "y".
  const bool yMissing = frame.size() > 1 && frame[1] == 'y' && (text.size() < 2 || text[1] != 'y');
  const int n = comparedHeadLength(frame, answerRequired);
  if (n > 0) {
    const std::string want = frame.substr(2, n);
    const std::string got = text.size() >= 2 ? text.substr(2, n) : std::string();
    if (got != want) return reject("Not correct answer");
  }
  if (!echoesQuery(frame, text)) return reject("Not correct answer");
  if (yMissing) return reject("Not \"y\" answer");

  j.answer = text;
  // Any ENQ in the cut answer makes it Damaged, even though its form passed.
  j.verdict =
      text.find(ENQ) != std::string::npos ? AnswerVerdict::Damaged : AnswerVerdict::Accepted;
  return j;
}

bool isWriteAcknowledged(const std::string& received, const std::string& commandText) {
  // Only the ending ETX and the head are checked. Characters at index 3..8 from the SOH must equal
  // the command text's first six, which sit right after SOH "y2" in the sent frame.
  if (received.empty() || received.back() != ETX) return false;
  // The acknowledgement is found as every answer is: from its first SOH, whatever came before.
  const auto soh = received.find(SOH);
  if (soh == std::string::npos || commandText.size() < 6) return false;
  const std::string_view frame = std::string_view(received).substr(soh);
  return frame.size() >= 9 && frame.substr(3, 6) == std::string_view(commandText).substr(0, 6);
}

std::string relayStateQuery(int bank, int address) {
  char addr[16];
  std::snprintf(addr, sizeof addr, "%02d", address);
  // The address is zero-padded to two digits: relayStateQuery(1, 7) gives "JINA?d107" then STX.
  return std::string(kBusBodyPrefix) + "?d" + std::to_string(bank) + addr + STX;
}

std::string levelQuery(int bank, const std::string& addressDigits) {
  return std::string(kBusBodyPrefix) + "?f" + std::to_string(bank) + addressDigits + STX;
}

std::string emptyOutputMask() {
  return std::string(kMaskChars, '0');
}

std::string outputMask(int address) {
  std::string mask = emptyOutputMask();
  if (address >= 1 && address <= kMaxBusAddress) {
    // Each mask character is '0' plus one of six bits. Address 8 gives k = 1 and bit 1, so mask[1]
    // = '2', while address 6 gives '0'+32, which is 'P'. Addresses outside 1..96 leave all
    // characters '0'.
    const int k = (address - 1) / 6;
    mask[k] = static_cast<char>('0' + (1 << ((address - 1) % 6)));
  }
  return mask;
}

std::string switchOutputsFrame(int bank, const std::string& onMask, const std::string& offMask) {
  // 64 + bank makes bank 1 the letter 'A'.
  return std::string(1, SOH) + "d" + static_cast<char>(64 + bank) + "00" + STX + onMask + offMask +
         ETB + ETX;
}

std::string switchOutputFrame(int bank, int address, bool on) {
  const std::string mask = outputMask(address);
  return on ? switchOutputsFrame(bank, mask, emptyOutputMask())
            : switchOutputsFrame(bank, emptyOutputMask(), mask);
}

std::string setLevelFrame(int level, int bank, int address) {
  char lv[16];
  std::snprintf(lv, sizeof lv, "%02d", level);
  // The address is written as address-1 slashes before "3", so address 3 gives "//3" and address 1
  // or less gives none. Level 5 is written as "05".
  return std::string(1, SOH) + "f" + lv + "0" + STX + std::to_string(bank) +
         std::string(address > 1 ? address - 1 : 0, '/') + "3" + ETB + ETX;
}

}  // namespace orv
