#pragma once

#include <string>
#include <vector>

namespace orv {

// Learnt IR codes: the interface reports the timing of one received burst, and the decoder
// turns the report into an `IrCodeText`: protocol digit, timing text and bit payload.

enum class IrProtocol { Sony = 1, Nec = 2, Rc5 = 3 };

// `IrCodeText` layout: protocol digit, timing text (positions 2-39), payload (from 40).
inline constexpr int kIrHeadWidth = 39;  // protocol digit and timing text, padded
inline constexpr int kIrPayloadPos = 40;
inline constexpr int kIrPayloadWidth = 20;
inline constexpr int kIrCodeWidth = kIrHeadWidth + kIrPayloadWidth;  // 59
// The duration table: up to 16 entries of 4 characters are read.
inline constexpr int kIrTableEntries = 16;
inline constexpr int kIrDurationWidth = 4;
inline constexpr int kIrBurstPos = 33;  // the burst text after the 8-entry table
inline constexpr int kIrSonyPairsPos = 34;
inline constexpr int kIrNecPairsPos = 35;

// "SONY", "NEC" or "RC5" by the protocol digit; "" for another character.
std::string irProtocolName(char digit);

// The decoded burst. `code` is the `IrCodeText`; the rest feeds the summary lines.
struct IrDecoded {
  bool ok = false;
  IrProtocol protocol = IrProtocol::Sony;
  int bits = 0;
  int timesCount = 0;
  std::string timing;   // protocol digit and timing text, unpadded
  std::string payload;  // bit-count characters and packed bits
  // Element characters of the burst: constant, "0" and "1". A burst whose pairs all use one
  // element leaves `one` empty (every bit 0); its timing text then simply has no entry for
  // the "1" element, so the positions it would take stay blank in the `IrCodeText`.
  std::string constant;
  std::string zero;
  std::string one;
  std::string code;  // the `IrCodeText`: head padded to 39, payload padded to 20 (never cut)
};

// The report inside the collected text: from the second character after the first STX to
// the end (the closing ETB ETX included); "" when no STX came.
std::string irReportOf(const std::string& collected);

// Decodes a report (`IRNACTIDEKODUJ` without its I/O). A report that fits no protocol, holds
// a third element in its pairs or is too short gives ok == false.
IrDecoded decodeIrReport(const std::string& report);

// The payload of a bit text ("0"/"1" characters): two bit-count characters, then the bits
// padded to whole bytes, four to a character, most significant first.
std::string packIrBits(const std::string& bits);

// The lines shown for a decoded code: the library name, then the seven summary lines.
std::vector<std::string> irSummaryLines(const IrDecoded& decoded, const std::string& libraryName);

// What `ZjistiJmenoIR` is asked for a code: the protocol digit followed by the trimmed payload.
std::string irLookupKey(const std::string& irCodeText);

// Frames (whole, put on the line without awaiting an answer): learning mode on and off, and
// the test that sends list entry `entry` through the channel at `bank`/`address`.
std::string irLearnOnFrame(const std::string& serial);
std::string irLearnOffFrame(const std::string& serial);
std::string irSendFrame(int bank, int address, int entry);

// The result a capture leaves for the IR list and library: the `IrCodeText`, "ERROR" after a
// failed decode, or "" after a stop.
inline constexpr const char* kIrCaptureError = "ERROR";
bool isIrCode(const std::string& captureTag);

}  // namespace orv
