/*
 * Simulates the module bus for a host. receive() feeds host bytes to takeByte, which rebuilds
 * SOH…ETB ETX frames, and handleFrame sends each frame by its leading characters to the module,
 * scan, state, level, switch or set-level handler. Answers go through reply(), where the active
 * faults may drop, delay, corrupt, double or repeat them, and schedule() puts each byte into
 * outgoing_, which is kept sorted by time. takeDue and hasDue first let busy-line faults add noise
 * up to the given time, then hand out or report the bytes that are due. With pacing on, both
 * directions move a line-free time forward by one character time per byte.
 */
#include "SimBus.h"

#include <algorithm>
#include <cstdio>

#include "SimScene.h"
#include "link/Frame.h"
#include "records/ZarRecords.h"

namespace orv::sim {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number of a run of digits; -1 when empty or not all digits.
int number(const std::string& digits) {
  // Seven or more digits are refused, so n stays at most 999999 and cannot overflow an int.
  if (digits.empty() || digits.size() > 6) return -1;
  int n = 0;
  for (char c : digits) {
    if (!isDigit(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A bus-level answer: SOH, the query head up to its STX, filler, so that what follows starts at
// answer position 10.
std::string busAnswer(const std::string& head, const std::string& value) {
  std::string answer = std::string(1, SOH) + head;
  while (static_cast<int>(answer.size()) < kBusAnswerStatePos - 1) answer += '0';
  return answer + value + ETB + ETX;
}

// Each switch-mask character carries six address bits, so mask character k covers addresses 6k+1
// to 6k+6.
constexpr int kMaskBits = 6;
// The state character of a level answer while the test button is held: no digit, bits 0 and 1
// set (a "3" raised by 16).
constexpr char kLevelTestPressedMark = 'C';

}  // namespace

SimBus::SimBus(std::uint32_t seed) : random_(seed), dali_(seed) {}

// On failure only the error is set and the current modules stay. Skipped records give a notice,
// but the load still succeeds.
bool SimBus::load(const std::filesystem::path& zarFile, std::string* error) {
  const ConfigurationRead file = readConfigurationFile(zarFile);
  if (!file.ok) {
    if (error) *error = file.error;
    return false;
  }
  if (!file.skipped.empty()) {
    const std::string notice = file.skippedMessage(zarFile.string());
    if (notice_)
      notice_(notice);
    else
      std::fprintf(stderr, "orv-sim: %s\n", notice.c_str());
  }
  setModules(file.records);
  return true;
}

// Replacing the modules also resets the scan, so the next scan query starts from the first module.
void SimBus::setModules(const std::vector<std::string>& records) {
  modules_.clear();
  reportedInScan_.clear();
  scanCursor_ = 0;
  for (const std::string& record : records) addModule(record);
}

SimModule& SimBus::addModule(const std::string& record) {
  modules_.push_back(std::make_unique<SimModule>(record));
  return *modules_.back();
}

SimModule* SimBus::module(const std::string& serial) {
  for (auto& m : modules_)
    if (m->serial() == serial) return m.get();
  return nullptr;
}

bool SimBus::setTestButton(const std::string& serial, bool pressed) {
  SimModule* m = module(serial);
  if (!m) return false;
  m->setTestButton(pressed);
  return true;
}

void SimBus::receive(const std::string& bytes, std::int64_t nowUs) {
  receivedBytes_ += bytes;
  // The buffer grows to twice kKeptBytes before it is cut back to the newest kKeptBytes, so the
  // erase runs rarely.
  if (receivedBytes_.size() > 2 * kKeptBytes)
    receivedBytes_.erase(0, receivedBytes_.size() - kKeptBytes);
  for (char c : bytes) {
    std::int64_t at = nowUs;
    // With pacing, each byte is stamped when it would finish on the line. Bytes sent at 0 on a
    // free line arrive at 573, 1146 and so on, and a later call goes on from the later of nowUs
    // and hostLineFreeUs_.
    if (pacing_) {
      hostLineFreeUs_ = std::max(hostLineFreeUs_, nowUs) + kCharTimeUs;
      at = hostLineFreeUs_;
    }
    takeByte(c, at);
  }
}

// Reassembles frames from SOH to ETB ETX; bytes outside a frame are line noise and dropped, a
// new SOH abandons an unfinished frame.
void SimBus::takeByte(char c, std::int64_t atUs) {
  // A SOH always starts the buffer again, even in the middle of a frame.
  if (c == SOH) {
    frameBuffer_.assign(1, SOH);
    inFrame_ = true;
    return;
  }
  if (!inFrame_) return;
  frameBuffer_ += c;
  const std::size_t n = frameBuffer_.size();
  // n >= 3 keeps the SOH out of the trailer check. SOH ETB ETX alone counts as a frame with an
  // empty body, which matches no handler.
  if (n >= 3 && frameBuffer_[n - 2] == ETB && frameBuffer_[n - 1] == ETX) {
    inFrame_ = false;
    handleFrame(frameBuffer_, atUs);
    frameBuffer_.clear();
  }
}

// Counts only among the kept frames, so a frame older than the newest kKeptFrames is not counted.
int SimBus::timesReceived(const std::string& frame) const {
  return static_cast<int>(std::count_if(received_.begin(), received_.end(),
                                        [&](const ReceivedFrame& f) { return f.bytes == frame; }));
}

void SimBus::handleFrame(const std::string& frame, std::int64_t atUs) {
  received_.push_back({atUs, frame});
  if (received_.size() > kKeptFrames) received_.pop_front();
  // The body drops the SOH and the two trailer bytes.
  const std::string body = frame.substr(1, frame.size() - 3);
  // The order of the tests matters: "dP" and "?d" must be tested before "d", and "fP" and "?f"
  // before "f", or the shorter prefixes would catch them.
  if (startsWith(body, "y2"))
    handleModuleCommand(body.substr(2), atUs);
  else if (startsWith(body, "?d"))
    handleStateQuery(body, atUs);
  else if (startsWith(body, "?f"))
    handleLevelQuery(body, atUs);
  else if (startsWith(body, "fP"))
    runKeyStart(*this, body);
  else if (startsWith(body, "dP"))
    return;  // an IR code goes out to the room: nothing on the bus changes
  else if (startsWith(body, "d"))
    handleSwitchOutputs(body);
  else if (startsWith(body, "f"))
    handleSetLevel(body);
}

void SimBus::handleModuleCommand(const std::string& text, std::int64_t atUs) {
  if (text == std::string("!") + STX) {
    reportedInScan_.clear();
    scanCursor_ = 0;
    return;
  }
  if (startsWith(text, "\"")) {
    handleScanQuery(text, atUs);
    return;
  }
  // The scan acknowledgement ("y2" "$" serial STX) needs no answer.
  if (startsWith(text, "y2$")) return;
  // A module command has the command character, a five-character serial, STX at index 6, and then
  // its data from index 7.
  if (text.size() < 7 || text[6] != STX) return;
  SimModule* target = module(text.substr(1, 5));
  if (!target) return;
  // A 'P' command to an IR interface goes to the IR simulation first. When that handles it, any
  // report is scheduled after the key-press delay without passing through reply's faults.
  // Otherwise the command falls through to the handlers below.
  if (target->layout().blockKind == BlockKind::IrChannel && text[0] == 'P') {
    std::optional<std::string> report;
    if (ir_.handle(target->serial(), text.substr(7), report)) {
      if (report)
        schedule(frameModuleBody(text.substr(0, 6) + STX + *report), atUs + kIrKeyPressDelayUs);
      return;
    }
  }
  // Only a gateway on a DALI line answers through the DALI simulation. With no backward frame it
  // stays silent, and it never reaches the ordinary module answer.
  if (text[0] == kDaliGatewayCommand && dali_.line(*target)) {
    // Paced at real speed, the gateway answers once the DALI line has carried the frame and
    // its backward frame.
    const auto backward = dali_.answer(*target, text.substr(7));
    if (backward)
      reply(*target, text, frameModuleBody(text.substr(0, 7) + *backward),
            atUs + (pacing_ ? kDaliExchangeUs : 0));
    return;
  }
  // Clock read and set commands of a control unit go to the clocks, and all other commands go to
  // the module. An empty optional means the module stays silent.
  const auto data = clocks_.handles(*target, text[0])
                        ? clocks_.answer(*target, text[0], text.substr(7))
                        : target->answer(text[0], text.substr(7));
  if (!data) return;
  reply(*target, text, frameModuleBody(text.substr(0, 6) + STX + *data), atUs);
}

void SimBus::handleScanQuery(const std::string& text, std::int64_t atUs) {
  // Each scan query reports at most one module: the next one whose serial has not been reported
  // yet. Past the last module, the queries get no answer until '!' STX restarts the scan.
  for (; scanCursor_ < modules_.size(); ++scanCursor_) {
    SimModule& m = *modules_[scanCursor_];
    // A serial number met before answers once (the first module under it).
    if (!reportedInScan_.insert(m.serial()).second) continue;
    // The cursor is moved by hand because the return skips the loop's own increment.
    ++scanCursor_;
    reply(m, text, frameModuleBody("#" + m.serial() + STX + m.scanData()), atUs);
    return;
  }
}

void SimBus::answerBusQuery(const std::string& body, std::int64_t atUs,
                            const BusQueryAnswer& answer) {
  // "?d"/"?f", bank digit, address digits, STX: the first module with a channel there answers.
  const auto stx = body.find(STX);
  // stx < 4 refuses a body with no address digit. For example, "?d312" STX gives bank 3 and
  // address 12.
  if (stx == std::string::npos || stx < 4) return;
  const int bank = number(body.substr(2, 1));
  const int address = number(body.substr(3, stx - 3));
  for (auto& m : modules_) {
    if (m->bank() != bank) continue;
    const auto state = answer(*m, address);
    if (!state) continue;
    // The answer repeats the query head up to and including STX.
    reply(*m, body, busAnswer(body.substr(0, stx + 1), *state), atUs);
    return;
  }
}

void SimBus::handleStateQuery(const std::string& body, std::int64_t atUs) {
  answerBusQuery(body, atUs, [](const SimModule& m, int address) -> std::optional<std::string> {
    const std::vector<int> channels = m.relayChannelsAt(address);
    if (channels.empty()) return std::nullopt;
    // Bit 0 is the first relay channel's output and bit 1 is the held test button. For example, an
    // output that is on with the button held gives '3'.
    const int state = (m.outputOn(channels.front()) ? 1 : 0) | (m.testButton() ? 2 : 0);
    return std::string(1, static_cast<char>('0' + state));
  });
}

void SimBus::handleLevelQuery(const std::string& body, std::int64_t atUs) {
  answerBusQuery(body, atUs, [](const SimModule& m, int address) -> std::optional<std::string> {
    const std::vector<int> channels = m.levelChannelsAt(address);
    if (channels.empty()) return std::nullopt;
    // A held test button takes the place of the level's tens digit.
    if (m.testButton()) return std::string(1, kLevelTestPressedMark) + "0";
    char level[8];
    // The level is printed as two digits modulo 100, so 7 gives "07" and 100 gives "00".
    std::snprintf(level, sizeof level, "%02d", m.level(channels.front()) % 100);
    return std::string(level);
  });
}

void SimBus::handleSwitchOutputs(const std::string& body) {
  // "d", the bank as 64 + bank, "00", STX, on mask, off mask.
  const std::size_t masks = 5;
  // The on-mask characters start at index 5 and the off-mask characters follow them. The on pass
  // runs first, so an address set in both masks ends up off.
  if (body.size() < masks + 2 * kMaskChars || body[4] != STX) return;
  // The bank is sent as 64 + bank, so 'A' means bank 1.
  const int bank = static_cast<unsigned char>(body[1]) - 64;
  for (int pass = 0; pass < 2; ++pass) {
    const bool on = pass == 0;
    for (int k = 0; k < kMaskChars; ++k) {
      const int bits = static_cast<unsigned char>(body[masks + pass * kMaskChars + k]) - '0';
      for (int b = 0; b < kMaskBits; ++b) {
        // A mask character below '0' is skipped whole. The character '5' (bits 101) switches
        // addresses 6k+1 and 6k+3.
        if (bits < 0 || !(bits & (1 << b))) continue;
        const int address = kMaskBits * k + b + 1;
        for (auto& m : modules_)
          if (m->bank() == bank)
            for (int ch : m->relayChannelsAt(address)) m->setOutput(ch, on);
      }
    }
  }
}

void SimBus::handleSetLevel(const std::string& body) {
  // "f", the level followed by "0", STX, the bank digit, "/" x (address - 1), "3".
  const auto stx = body.find(STX);
  // For example, "f50" STX "2//3" sets level 5 on address 3 of bank 2. The level is the digits
  // between 'f' and the character just before STX, and the first '3' after the bank ends the
  // slashes.
  if (stx == std::string::npos || stx < 3 || stx + 2 >= body.size()) return;
  const int level = number(body.substr(1, stx - 2));
  const int bank = number(body.substr(stx + 1, 1));
  const auto end = body.find('3', stx + 2);
  if (level < 0 || bank < 0 || end == std::string::npos) return;
  const std::string slashes = body.substr(stx + 2, end - stx - 2);
  if (slashes.find_first_not_of('/') != std::string::npos) return;
  const int address = static_cast<int>(slashes.size()) + 1;
  for (auto& m : modules_)
    if (m->bank() == bank)
      for (int ch : m->levelChannelsAt(address)) m->setLevel(ch, level);
}

void SimBus::reply(const SimModule& module, const std::string& request, std::string answer,
                   std::int64_t requestEndUs) {
  // The cable pulled while the request was on its way: the port is closed before any answer.
  bool pulled = false;
  // A waiting PortClosed fault that matches this module and request stops waiting, which makes
  // portClosed() true, and this answer is dropped.
  for (ActiveFault& a : faults_) {
    if (a.fault.kind != FaultKind::PortClosed || !a.waiting) continue;
    if (!a.fault.serial.empty() && a.fault.serial != module.serial()) continue;
    if (!a.fault.command.empty() && !startsWith(request, a.fault.command)) continue;
    a.waiting = false;
    pulled = true;
  }
  if (pulled) return;
  bool silent = false;
  bool twice = false;
  bool damaged = false;
  bool wrongSerial = false;
  bool cut = false;
  std::optional<std::int64_t> repeatAfterUs;
  int strayBytes = 0;
  std::int64_t delayUs = 0;
  for (ActiveFault& a : faults_) {
    const Fault& f = a.fault;
    // Busy-line and port-closed faults are handled elsewhere, and a count of 0 means the fault is
    // spent. A negative count is never decreased, so that fault hits every matching reply. Delays
    // and stray-byte counts from several faults add up.
    if (f.kind == FaultKind::BusyLine || f.kind == FaultKind::PortClosed || f.count == 0) continue;
    if (!f.serial.empty() && f.serial != module.serial()) continue;
    if (!f.command.empty() && !startsWith(request, f.command)) continue;
    if (a.fault.count > 0) --a.fault.count;
    switch (f.kind) {
      case FaultKind::Silence:
        silent = true;
        break;
      case FaultKind::LateAnswer:
        delayUs += static_cast<std::int64_t>(f.ms) * 1000;
        break;
      case FaultKind::BytesBeforeSoh:
        strayBytes += f.bytes;
        break;
      case FaultKind::TwoAnswers:
        twice = true;
        break;
      case FaultKind::DamagedChar:
        damaged = true;
        break;
      case FaultKind::WrongSerial:
        wrongSerial = true;
        break;
      case FaultKind::NoTrailer:
        cut = true;
        break;
      case FaultKind::Repeated:
        repeatAfterUs = static_cast<std::int64_t>(f.ms) * 1000;
        break;
      default:
        break;
    }
  }
  // Spent faults are removed after the counting, so a fault with count 1 affects exactly this one
  // reply.
  std::erase_if(faults_, [](const ActiveFault& a) {
    return a.fault.count == 0 && a.fault.kind != FaultKind::BusyLine &&
           a.fault.kind != FaultKind::PortClosed;
  });
  if (silent) return;
  // The changes apply in this order, so a doubled answer repeats the already damaged or cut copy.
  // Stray noise goes only before the first copy, and a later repetition carries none.
  if (wrongSerial) lowerSerialDigit(answer);
  if (damaged) damage(answer);
  // Cutting drops the last two bytes of the answer.
  if (cut && answer.size() >= 2) answer.resize(answer.size() - 2);
  if (twice) answer += answer;
  std::string stray;
  for (int i = 0; i < strayBytes; ++i) stray += randomNoiseByte();
  // For example, a request that ends at 10000 with a 20 ms LateAnswer is scheduled from 10000 +
  // 5000 + 20000 = 35000.
  const std::int64_t at = requestEndUs + kReplyLatencyUs + delayUs;
  schedule(stray + answer, at);
  if (repeatAfterUs) schedule(answer, at + *repeatAfterUs);
}

// The answer's serial number (positions 5 to 9) names another module: its last digit is one
// lower (0 becomes 9), as a damaged serial digit or a module with a wrong address would.
void SimBus::lowerSerialDigit(std::string& answer) {
  constexpr std::size_t kLastSerialDigit = 8;
  // Index 8 is the serial's last digit. An answer that is too short, or has no digit there, is
  // left unchanged.
  if (answer.size() <= kLastSerialDigit || !isDigit(answer[kLastSerialDigit])) return;
  char& d = answer[kLastSerialDigit];
  d = d == '0' ? '9' : static_cast<char>(d - 1);
}

void SimBus::queueIrReport(const std::string& report, const std::string& serial) {
  for (auto& m : modules_)
    if (m->layout().blockKind == BlockKind::IrChannel && (serial.empty() || m->serial() == serial))
      ir_.queueReport(m->serial(), report);
}

void SimBus::sendToHost(const std::string& bytes, std::int64_t atUs) {
  for (char c : bytes) insertAt(atUs, c);
}

void SimBus::insertAt(std::int64_t atUs, char c) {
  const auto pos = std::upper_bound(outgoing_.begin(), outgoing_.end(), atUs,
                                    [](std::int64_t t, const Scheduled& s) { return t < s.atUs; });
  outgoing_.insert(pos, Scheduled{atUs, c});
}

void SimBus::schedule(const std::string& bytes, std::int64_t startUs) {
  // Without pacing, every byte of the answer shares startUs and they all leave together, in order.
  if (!pacing_) {
    for (char c : bytes) insertAt(startUs, c);
    return;
  }
  // Answers share the line: one starts when the one before it has gone out.
  std::int64_t at = std::max(startUs, busLineFreeUs_);
  for (char c : bytes) {
    at += kCharTimeUs;
    insertAt(at, c);
  }
  busLineFreeUs_ = at;
}

// A parity error hits a data character, so the link sees a well-formed answer carrying ENQ
// (an answer without data loses a character of its head instead).
void SimBus::damage(std::string& answer) {
  if (answer.size() < 6) return;
  // The replaced index runs from first to size - 3. For example, a 20-byte answer with STX at 10
  // picks from indices 11 to 17. Answers under 6 bytes are left unchanged.
  const std::size_t last = answer.size() - 3;
  const std::size_t stx = answer.find(STX);
  const std::size_t first = stx != std::string::npos && stx < last ? stx + 1 : 3;
  answer[first + random_() % (last - first + 1)] = ENQ;
}

char SimBus::randomNoiseByte() {
  // Printable characters: never SOH, ETB or ETX, so noise does not pose as a frame.
  return static_cast<char>(0x20 + random_() % 95);
}

void SimBus::makeNoise(std::int64_t untilUs) {
  for (ActiveFault& a : faults_) {
    if (a.fault.kind != FaultKind::BusyLine) continue;
    // A busy line sends one noise byte per period (at least 1 ms), from nextNoiseUs up to untilUs.
    // With a period of 2 ms from 0 and untilUs 5000, it sends bytes at 0, 2000 and 4000, and the
    // next one comes at 6000.
    const std::int64_t period = std::max(a.fault.periodMs, 1) * std::int64_t{1000};
    while (a.nextNoiseUs <= untilUs && (a.endUs == 0 || a.nextNoiseUs < a.endUs)) {
      insertAt(a.nextNoiseUs, randomNoiseByte());
      a.nextNoiseUs += period;
    }
  }
  // A busy line is removed only once it has an end time and has reached it. One with endUs 0 runs
  // until it is cleared.
  std::erase_if(faults_, [](const ActiveFault& a) {
    return a.fault.kind == FaultKind::BusyLine && a.endUs != 0 && a.nextNoiseUs >= a.endUs;
  });
}

std::string SimBus::takeDue(std::int64_t nowUs) {
  makeNoise(nowUs);
  std::string due;
  auto it = outgoing_.begin();
  while (it != outgoing_.end() && it->atUs <= nowUs) due += (it++)->byte;
  outgoing_.erase(outgoing_.begin(), it);
  return due;
}

bool SimBus::hasDue(std::int64_t nowUs) {
  makeNoise(nowUs);
  return !outgoing_.empty() && outgoing_.front().atUs <= nowUs;
}

std::optional<std::int64_t> SimBus::nextByteUs() {
  std::optional<std::int64_t> next;
  if (!outgoing_.empty()) next = outgoing_.front().atUs;
  // This also counts the next noise byte of an unfinished busy line, which is not yet in
  // outgoing_.
  for (const ActiveFault& a : faults_) {
    if (a.fault.kind != FaultKind::BusyLine) continue;
    if (a.endUs != 0 && a.nextNoiseUs >= a.endUs) continue;
    if (!next || a.nextNoiseUs < *next) next = a.nextNoiseUs;
  }
  return next;
}

int SimBus::addFault(const Fault& fault, std::int64_t nowUs) {
  ActiveFault a{nextFaultId_++, fault};
  // A busy line starts its noise at nowUs and ends after fault.ms when ms > 0. Otherwise it runs
  // until it is cleared.
  if (fault.kind == FaultKind::BusyLine) {
    a.nextNoiseUs = nowUs;
    a.endUs = fault.ms > 0 ? nowUs + static_cast<std::int64_t>(fault.ms) * 1000 : 0;
  }
  // A PortClosed fault that names a serial or a command waits for such a request. Without either,
  // it closes the port at once.
  if (fault.kind == FaultKind::PortClosed)
    a.waiting = !fault.serial.empty() || !fault.command.empty();
  faults_.push_back(a);
  return a.id;
}

void SimBus::clearFault(int id) {
  std::erase_if(faults_, [id](const ActiveFault& a) { return a.id == id; });
}

void SimBus::clearFaults() {
  faults_.clear();
}

// True while any PortClosed fault that is no longer waiting remains. It lasts until that fault, or
// all faults, are cleared.
bool SimBus::portClosed() const {
  return std::any_of(faults_.begin(), faults_.end(), [](const ActiveFault& a) {
    return a.fault.kind == FaultKind::PortClosed && !a.waiting;
  });
}

}  // namespace orv::sim
