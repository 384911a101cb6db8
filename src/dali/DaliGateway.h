#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

// DALI through the gateway QVF162: one forward frame (address byte, data byte) per module
// command, the ballasts' backward frame in its answer.

inline constexpr char kDaliCommandChar = '`';
inline constexpr int kDaliBroadcast = 0xFF;
inline constexpr int kDaliYes = 0xFF;
inline constexpr int kDaliMaxShortAddress = 63;
inline constexpr int kDaliGroupsShown = 15;
// The answer of the gateway carries the backward frame from this position (counted from 1).
inline constexpr int kDaliBackwardPos = 12;

// Address byte of short address n (0 to 63) and of group g (0 to 15), as commands.
constexpr int daliShortAddressByte(int n) {
  return 2 * n + 1;
}
constexpr int daliGroupAddressByte(int g) {
  return 2 * g + 129;
}

// Two upper-case hexadecimal digits.
std::string daliHex(int byte);

// The module command that puts the frame on the DALI line: "`", serial, STX, the 16 bits as
// four characters of code 48 + nibble, most significant first.
std::string daliGatewayCommand(const std::string& serial, int frame);
// The frame a text hands over: its first four characters as a hexadecimal number; none when
// they are not.
std::optional<int> daliFrameOf(const std::string& text);
// The backward frame in the gateway's answer: from position 12 without the closing ETB ETX;
// empty when no backward frame came (or no answer at all).
std::string daliBackwardFrame(const std::string& answer);
// The byte a backward frame carries (two characters of code 48 + nibble; "??" is 255); none
// when it is not two characters.
std::optional<int> daliBackwardByte(const std::string& backward);
// The 16-bit group mask of a ballast from its answers to QUERY GROUPS 8-15 and 0-7.
int daliGroupMask(const std::string& groups8to15, const std::string& groups0to7);

// The texts handed over to the gateway: the frame in four hexadecimal digits, then a remark
// only the log shows.
namespace daliText {
std::string reset();
std::string dataTransferNoAddress();
std::string storeDtrAsShortAddress();
std::string initialiseAll();
std::string initialiseUnaddressed();
std::string randomise();
// which: 0 high, 1 middle, 2 low.
std::string searchAddress(int which, int byte);
std::string compare();
std::string programShortAddress(int n);
std::string verifyShortAddress(int n);
std::string withdraw();
std::string terminate();
std::string queryBallast(int n);
std::string recallMaxAll();
// All on, fade all, all off.
std::string allOn();
std::string fadeAll();
std::string allOff();
// The group g (0 to 15) on (command 5), faded (6) or off (0).
std::string groupCommand(int g, int command);
// The blink step of short address n: maximum or minimum level.
std::string blinkStep(int n, bool maximum);
std::string stopBlinking(int n);
std::string queryGroups8to15(int n);
std::string queryGroups0to7(int n);
// ADD TO GROUP i or REMOVE FROM GROUP i (0 to 15) of short address n.
std::string groupMembership(int n, int i, bool member);
std::string closing();
}  // namespace daliText

}  // namespace orv
