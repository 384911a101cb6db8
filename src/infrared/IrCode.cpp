/*
 * Turns a learned infrared report into a stored code and builds the learn and send frames.
 * decodeIrReport counts duration-table entries up to "0000" and decodes the burst as RC5 marks
 * when there are two; otherwise it tries Sony pairs, then NEC pairs. The chosen decoder fills
 * timing, bits and elements, packIrBits packs the bits, and the code joins timing and payload
 * through ZAROVNEJ. irLookupKey, irSummaryLines and isIrCode work on the results.
 */
#include "infrared/IrCode.h"

#include <algorithm>
#include <optional>

#include "link/Frame.h"
#include "records/RecordText.h"

namespace orv {

namespace {

constexpr const char* kTableEnd = "0000";
constexpr const char* kTooShort = "    ";
constexpr const char* kClosing = "\x17\x03";  // ETB ETX
constexpr char kBurstEnd = '0';

// Table entry n (1-based) of the report, padded with spaces past its end.
std::string tableEntry(const std::string& report, int n) {
  // Entry n starts at 1-based position kIrDurationWidth * (n - 1) + 1.
  return ZAROVNEJ(report, kIrDurationWidth, kIrDurationWidth * (n - 1) + 1);
}

// The table entry an element character names ("1" the first entry, ...); nothing for a
// character that names no entry.
std::optional<std::string> elementEntry(const std::string& report, const std::string& element) {
  if (element.empty()) return std::string();
  // Only digits 1 to kIrTableEntries name an entry; other characters give a number outside that
  // range. An empty element, as for a burst with one carrying element, adds nothing to the timing.
  const int n = element[0] - '0';
  if (n < 1 || n > kIrTableEntries) return std::nullopt;
  return tableEntry(report, n);
}

struct Pairs {
  bool ok = false;
  std::string bits, constant, zero, one;
};

// The data pairs from position `start`: a constant element, then the element that carries the
// bit. The first carrying element seen is "0", the first other one "1"; a third fails, and so
// does a pair whose constant element changes.
Pairs readPairs(const std::string& report, int start) {
  Pairs p;
  const int size = static_cast<int>(report.size());
  int f = start;
  if (f > size) return p;
  p.constant = std::string(1, charAt(report, f));
  for (;;) {
    if (f + 1 > size) return p;
    // Stops where the carrying position holds the burst end; the "00" decodeIrReport appends makes
    // sure it is found.
    if (charAt(report, f + 1) == kBurstEnd) break;
    if (charAt(report, f) != p.constant[0]) return p;
    const std::string e(1, charAt(report, f + 1));
    // Pairs 1-2, 1-3, 1-2 give zero "2", one "3" and bits "010".
    if (p.zero.empty())
      p.zero = e;
    else if (e != p.zero && p.one.empty())
      p.one = e;
    if (e == p.zero)
      p.bits += '0';
    else if (e == p.one)
      p.bits += '1';
    else
      return p;
    f += 2;
  }
  p.ok = true;
  return p;
}

bool decodeRc5(const std::string& report, IrDecoded& d) {
  // A report that ends before its burst is too short, whatever its table says.
  if (report.size() < static_cast<std::size_t>(kIrBurstPos - 1)) return false;
  const std::string burst = report.substr(kIrBurstPos - 1);
  // Without a '0' the whole rest is taken.
  const std::string marks = burst.substr(0, burst.find(kBurstEnd));
  std::string bits;
  for (char c : marks) {
    // Each character is the bit value plus one; anything else is no RC5 burst.
    if (c != '1' && c != '2') return false;
    // '1' becomes bit '0' and '2' becomes '1'.
    bits += static_cast<char>(c - 1);
  }
  d.protocol = IrProtocol::Rc5;
  d.bits = static_cast<int>(bits.size());
  // RC5 timing is "3" plus the first two entries; its zero element is fixed at "1".
  d.timing = "3" + tableEntry(report, 1) + tableEntry(report, 2);
  d.payload = packIrBits(bits);
  d.zero = "1";
  return true;
}

bool decodePairs(const std::string& report, IrProtocol protocol, IrDecoded& d) {
  const bool sony = protocol == IrProtocol::Sony;
  const Pairs p = readPairs(report, sony ? kIrSonyPairsPos : kIrNecPairsPos);
  if (!p.ok) return false;
  const auto c = elementEntry(report, p.constant);
  const auto z = elementEntry(report, p.zero);
  const auto o = elementEntry(report, p.one);
  if (!c || !z || !o) return false;
  d.protocol = protocol;
  d.bits = static_cast<int>(p.bits.size());
  // Sony gives "1", entry 1 and the three element entries; NEC adds entry 2 after its "2" and
  // entry 1.
  d.timing = std::string(sony ? "1" : "2") + tableEntry(report, 1) +
             (sony ? std::string() : tableEntry(report, 2)) + *c + *z + *o;
  d.payload = packIrBits(p.bits);
  d.constant = p.constant;
  d.zero = p.zero;
  d.one = p.one;
  return true;
}

}  // namespace

std::string irProtocolName(char digit) {
  switch (digit) {
    case '1':
      return "SONY";
    case '2':
      return "NEC";
    case '3':
      return "RC5";
    default:
      return {};
  }
}

std::string irReportOf(const std::string& collected) {
  const auto stx = collected.find(STX);
  // The report starts two characters past STX; anything shorter gives empty.
  if (stx == std::string::npos || stx + 2 > collected.size()) return {};
  return collected.substr(stx + 2);
}

std::string packIrBits(const std::string& bits) {
  const int a = static_cast<int>(bits.size());
  std::string payload;
  // The count goes in two characters of 48 plus a/16 and a%16, so 3 bits give "03" and 12 bits
  // give "0<".
  payload += static_cast<char>(48 + a / 16);
  payload += static_cast<char>(48 + a % 16);
  const std::string padded = bits + "00000000";
  const int packed = (a + 7) / 8 * 8;
  // Bits are zero-padded to whole bytes and packed four per character; "101" gives "03:0".
  for (int i = 0; i < packed; i += 4) {
    int value = 0;
    for (int j = 0; j < 4; ++j) value = value * 2 + (padded[i + j] == '1' ? 1 : 0);
    payload += static_cast<char>(48 + value);
  }
  return payload;
}

IrDecoded decodeIrReport(const std::string& report) {
  IrDecoded d;
  int k = 1;
  std::string entry;
  for (; k <= kIrTableEntries; ++k) {
    entry = tableEntry(report, k);
    if (entry == kTableEnd) break;
  }
  // Without "0000", k ends one past the table and is clamped, making timesCount kIrTableEntries -
  // 1.
  if (k > kIrTableEntries) k = kIrTableEntries;
  // An entry of blanks only means the report ended inside the table; d stays not ok.
  if (entry == kTooShort) return d;
  d.timesCount = k - 1;

  std::string burst = report;
  // The closing pair is dropped and "00" appended so both decoders always meet a burst end.
  if (burst.size() >= 2 && burst.compare(burst.size() - 2, 2, kClosing) == 0)
    burst.resize(burst.size() - 2);
  burst += "00";

  const bool ok = d.timesCount == 2 ? decodeRc5(burst, d)
                                    : decodePairs(burst, IrProtocol::Sony, d) ||
                                          decodePairs(burst, IrProtocol::Nec, d);
  // A fresh value drops any fields a failed decoder had set, timesCount included.
  if (!ok) return IrDecoded{};
  d.ok = true;
  d.code = ZAROVNEJ(d.timing, kIrHeadWidth) +
           ZAROVNEJ(d.payload, std::max<int>(kIrPayloadWidth, static_cast<int>(d.payload.size())));
  return d;
}

std::vector<std::string> irSummaryLines(const IrDecoded& d, const std::string& libraryName) {
  // The first timing character is the protocol digit.
  const std::string name = irProtocolName(d.timing.empty() ? ' ' : d.timing[0]);
  return {libraryName,
          "Controler type:" + ZAROVNEJ(name, 4),
          "Bits count:" + std::to_string(d.bits),
          "Parameter: " + d.timing,
          "Subject:" + d.payload,
          "False/True:" + d.zero + "/" + d.one,
          "Synch pulse:" + d.constant,
          "Times count:" + std::to_string(d.timesCount)};
}

std::string irLookupKey(const std::string& irCodeText) {
  std::string payload = field(irCodeText, kIrPayloadPos, static_cast<int>(irCodeText.size()));
  const auto last = payload.find_last_not_of(' ');
  payload = last == std::string::npos ? std::string() : payload.substr(0, last + 1);
  const auto first = payload.find_first_not_of(' ');
  if (first != std::string::npos) payload.erase(0, first);
  // The key is the code's first character followed by its payload without surrounding blanks.
  return field(irCodeText, 1, 1) + payload;
}

std::string irLearnOnFrame(const std::string& serial) {
  return frameModuleBody(moduleCommand('P', serial, "4"));
}

std::string irLearnOffFrame(const std::string& serial) {
  return frameModuleBody(moduleCommand('P', serial, "5"));
}

std::string irSendFrame(int bank, int address, int entry) {
  // Bank, two-digit address, STX, two-digit entry and 'B' go into one bus body.
  return frameBusBody("dP" + std::to_string(bank) + zeroFilled(address, 2) + STX +
                      zeroFilled(entry, 2) + "B");
}

bool isIrCode(const std::string& captureTag) {
  // An empty tag or the capture-error tag holds no code.
  return !captureTag.empty() && captureTag != kIrCaptureError;
}

}  // namespace orv
