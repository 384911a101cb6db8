// IR capture reports: whatever the interface sends while learning, the report is cut from it
// after its STX, and a report decodes either to a whole `IrCodeText` of a known protocol or to
// a refusal, never to a cut code. Bit texts pack into two count characters and whole bytes.
#include "FuzzCheck.h"
#include "infrared/IrCode.h"
#include "link/Frame.h"

namespace orv::fuzz {

int irReportOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "IR report";
  const std::string collected = bytes(data, size);
  const std::string report = irReportOf(collected);
  check(report.empty() || collected.find(STX) != std::string::npos, kName, "a report without STX");
  check(report.size() <= collected.size(), kName, "report longer than what came");

  for (const std::string& r : {report, collected}) {
    const IrDecoded d = decodeIrReport(r);
    if (d.ok) {
      check(static_cast<int>(d.code.size()) >= kIrCodeWidth, kName, "a cut code");
      check(!irProtocolName(d.code[0]).empty(), kName, "a code of no protocol");
      check(d.code.compare(0, d.timing.size(), d.timing) == 0, kName, "code without its timing");
      check(d.code.find(d.payload, kIrPayloadPos - 1) == kIrPayloadPos - 1, kName,
            "payload not at its place");
      check(isIrCode(d.code), kName, "a decoded code not taken as one");
      check(irLookupKey(d.code).front() == d.code.front(), kName, "lookup key of another protocol");
    }
    check(irSummaryLines(d, "fuzz").size() == 8, kName, "summary not of eight lines");
  }

  // Bits from the input's low bits: the count in two characters, four bits a character, padded
  // to whole bytes.
  std::string bits;
  for (std::size_t i = 0; i < size && i < 200; ++i) bits += (data[i] & 1) != 0 ? '1' : '0';
  const std::string packed = packIrBits(bits);
  check(packed.size() == 2 + 2 * ((bits.size() + 7) / 8), kName, "packed bits of a wrong length");
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(irReportOne)
