#pragma once

#include <string>

namespace orv {

// Control characters of the module bus.
inline constexpr char SOH = '\x01';
inline constexpr char STX = '\x02';
inline constexpr char ETX = '\x03';
inline constexpr char ENQ = '\x05';
inline constexpr char ETB = '\x17';

// Prefix of a query text that is framed as a bus body (without "y2").
inline constexpr const char* kBusBodyPrefix = "JINA";

// A module command text: the command character, the serial number, STX, the data.
std::string moduleCommand(char command, const std::string& serial, const std::string& data = {});
// The header query of a module ("0", serial number, STX).
std::string headerQuery(const std::string& serial);

// A control unit's header answer carries the unit's flags at this position; a shorter answer
// than `kHeaderAnswerUnitLength` is none of a unit's.
inline constexpr int kHeaderAnswerUnitFlagsPos = 16;
inline constexpr std::size_t kHeaderAnswerUnitLength = 18;
// The unit's flags from a header answer; 0 for an answer too short to hold them.
int headerAnswerUnitFlags(const std::string& answer);

// SOH, "y2", the command text, ETB, ETX.
std::string frameModuleBody(const std::string& commandText);

// SOH, the text, ETB, ETX (bus-level frame).
std::string frameBusBody(const std::string& busText);

// The frame a query text goes out as: a bus body when the text starts with "JINA" (those four
// characters dropped), a module body otherwise.
std::string frameQuery(const std::string& queryText);

// Number of answer characters from position 3 that must repeat the frame: the position of STX
// within the six frame characters from position 3, 0 when there is none or no answer is
// required.
int comparedHeadLength(const std::string& frame, bool answerRequired);

// True when the answer's head fits the query, whether an answer is required or not: a module
// command's answer repeats "y2", the command character, the serial number and STX; a scan
// query's answer is "y2#", a serial number and STX. Other frames are held only to the compared
// head of comparedHeadLength. An answer that fails is late or from another module, never the
// answer to this query.
bool echoesQuery(const std::string& frame, const std::string& answer);

enum class AnswerVerdict {
  Empty,     // nothing received and no answer required: silence is a valid outcome
  Accepted,  // answer holds the text from its SOH to its closing ETX
  Rejected,  // error names the failed step
  Damaged,   // accepted by form but carries ENQ (a parity error on the line)
};

struct AnswerJudgement {
  AnswerVerdict verdict = AnswerVerdict::Empty;
  std::string error;   // "More answers", "Not SOH", "Not ETB ETX", ...
  std::string answer;  // from the first SOH to the closing ETX
};

// Cuts the answer out of the received text and judges it against the frame that was sent:
// the steps of the answer format, with echoesQuery in the echo step.
AnswerJudgement judgeAnswer(const std::string& frame, const std::string& received,
                            bool answerRequired);

// True when the received text acknowledges the write command: it ends with ETX and, counted
// from its first SOH (stray characters before it are dropped as in every answer), its
// characters 4 to 9 equal the first six characters of the command text.
bool isWriteAcknowledged(const std::string& received, const std::string& commandText);

// Bus-level query texts (with the "JINA" prefix, ready for LinkQuery).
// "?d": relay output state; the address is written with two digits.
std::string relayStateQuery(int bank, int address);
// "?f": level of a dimmer or analog output; the address is given as the caller holds it.
std::string levelQuery(int bank, const std::string& addressDigits);

// Position of the state character in an answer to "?d" and of the level in one to "?f".
inline constexpr int kBusAnswerStatePos = 10;

// Mask character k covers addresses 6k+1..6k+6.
inline constexpr int kMaskChars = 16;
inline constexpr int kMaxBusAddress = 6 * kMaskChars;

// A switch mask selecting the given output address (1..96); "0"s elsewhere.
std::string outputMask(int address);
std::string emptyOutputMask();

// Whole frame switching outputs of one bank: SOH "d" (64+bank) "00" STX on off ETB ETX.
std::string switchOutputsFrame(int bank, const std::string& onMask, const std::string& offMask);
// Convenience: switches one output on or off.
std::string switchOutputFrame(int bank, int address, bool on);

// Whole frame setting a level: SOH "f" level(>=2 digits) "0" STX bank "/"x(address-1) "3" ETB ETX.
std::string setLevelFrame(int level, int bank, int address);

}  // namespace orv
