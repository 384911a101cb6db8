/*
 * Builds and reads the texts exchanged with the DALI gateway. Forward frames are written as
 * hexadecimal text. The gateway command carries a frame as four characters of code 48 plus nibble.
 * The backward frame is cut out of the gateway's answer and turned back into a byte. Each
 * `daliText` function gives a command's four hexadecimal frame digits followed by a remark.
 * `daliFrameOf` reads only the first four characters, so the remark stays out of the command.
 */
#include "dali/DaliGateway.h"

#include "link/Frame.h"

namespace orv {
namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";

// Accepts both letter cases. It returns -1 for any other character, so `daliFrameOf` can refuse
// the text.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string daliHex(int byte) {
  // Only the low eight bits are written, so 0x1A3 gives "A3".
  return {kHexDigits[(byte >> 4) & 15], kHexDigits[byte & 15]};
}

std::string daliGatewayCommand(const std::string& serial, int frame) {
  std::string text(1, kDaliCommandChar);
  text += serial;
  text += STX;
  for (int shift = 12; shift >= 0; shift -= 4)
    text += static_cast<char>(48 + ((frame >> shift) & 15));
  return text;
}

std::optional<int> daliFrameOf(const std::string& text) {
  // For example, "A3FF C257 Store to DTR" gives 0xA3FF, and characters after the fourth are
  // ignored.
  if (text.size() < 4) return std::nullopt;
  int frame = 0;
  for (int i = 0; i < 4; ++i) {
    const int v = hexValue(text[i]);
    if (v < 0) return std::nullopt;
    frame = frame * 16 + v;
  }
  return frame;
}

std::string daliBackwardFrame(const std::string& answer) {
  constexpr std::size_t from = kDaliBackwardPos - 1;
  constexpr std::size_t closing = 2;  // ETB ETX
  // `from` is 11, the zero-based index of position 12. An answer must exceed 13 characters to
  // carry anything, and a 15-character answer yields its characters 11 and 12.
  if (answer.size() <= from + closing) return {};
  return answer.substr(from, answer.size() - from - closing);
}

std::optional<int> daliBackwardByte(const std::string& backward) {
  if (backward.size() != 2) return std::nullopt;
  const int high = static_cast<unsigned char>(backward[0]) - 48;
  const int low = static_cast<unsigned char>(backward[1]) - 48;
  return (high * 16 + low) & 0xFF;
}

int daliGroupMask(const std::string& groups8to15, const std::string& groups0to7) {
  // A missing or malformed answer counts as 0. Groups 0–7 form the low byte and groups 8–15 the
  // high byte, so "03" and "01" give 3 + 256 = 259.
  return daliBackwardByte(groups0to7).value_or(0) + 256 * daliBackwardByte(groups8to15).value_or(0);
}

namespace daliText {

std::string reset() {
  return "FF20 C32 RESET";
}
std::string dataTransferNoAddress() {
  return "A3FF C257 Store to DTR";
}
std::string storeDtrAsShortAddress() {
  return "FF80 C128 Save DTR to Short";
}
std::string initialiseAll() {
  return "A500 C258";
}
std::string initialiseUnaddressed() {
  return "A5FF C258";
}
std::string randomise() {
  return "A700 C259";
}
std::string searchAddress(int which, int byte) {
  static constexpr const char* kCommands[] = {"B1", "B3", "B5"};
  static constexpr const char* kRemarks[] = {" C264", " C265", " C266"};
  // `which` indexes both tables. For example, (1, 0x20) gives "B320 C265".
  return kCommands[which] + daliHex(byte) + kRemarks[which];
}
std::string compare() {
  return std::string("A900 ") + "C260  POROVNA ";
}
std::string programShortAddress(int n) {
  // Short address n is sent as byte 2n+1, so n = 5 gives "B70B".
  return "B7" + daliHex(daliShortAddressByte(n)) + " C267 ZAPISE ADRESU";
}
std::string verifyShortAddress(int n) {
  return "B9" + daliHex(daliShortAddressByte(n)) + " C268 KONTROLA ADRESY  ";
}
std::string withdraw() {
  return std::string("AB00") + " C261 ODSTRANI Z INIC.";
}
std::string terminate() {
  return std::string("A100") + " C256 UKONCI INIC.";
}
std::string queryBallast(int n) {
  return daliHex(daliShortAddressByte(n)) + "91 C145 KONTROLA ADRESY";
}
std::string recallMaxAll() {
  return "FF05 C005 ROZSVITI VSE  ";
}
std::string allOn() {
  return std::string("FF0") + "5";
}
std::string fadeAll() {
  return std::string("FF0") + "6";
}
std::string allOff() {
  return std::string("FF0") + "0";
}
std::string groupCommand(int g, int command) {
  // The command is appended in decimal after "0". Group 3 with command 5 gives byte 135 = 0x87,
  // and the text "8705".
  return daliHex(daliGroupAddressByte(g)) + "0" + std::to_string(command);
}
std::string blinkStep(int n, bool maximum) {
  return daliHex(daliShortAddressByte(n)) + (maximum ? "05" : "06") + " C5C6 ZHAS/ROZS " +
         (maximum ? "True" : "False");
}
std::string stopBlinking(int n) {
  return daliHex(daliShortAddressByte(n)) + "06" + "05  C5C6 ZHAS/ROZS " + "False";
}
std::string queryGroups8to15(int n) {
  return daliHex(daliShortAddressByte(n)) + "C1 C193 DOTAZ NA SCENU";
}
std::string queryGroups0to7(int n) {
  return daliHex(daliShortAddressByte(n)) + "C0 C192 DOTAZ NA SCENU";
}
std::string groupMembership(int n, int i, bool member) {
  // Digit 6 adds to the group and digit 7 removes from it, followed by the group's hex digit. For
  // example, n = 2, i = 10, member gives "056A".
  return daliHex(daliShortAddressByte(n)) + (member ? "6" : "7") + kHexDigits[i & 15];
}
std::string closing() {
  return "FF00";
}

}  // namespace daliText
}  // namespace orv
