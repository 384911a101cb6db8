#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orv {

// The control unit's rewrite command as it travels on the bus: the codes the program sends and
// the answers the unit gives. The hand-off over it lies in firmware/; the simulated unit answers
// from the same table.

inline constexpr char kRewriteCommand = 'p';

// The two rewrite codes the control unit's firmware knows, each with the answer code the unit
// acknowledges it with. Older units know only the second one.
struct RewriteCode {
  std::string_view request;  // four characters after STX
  std::string_view answer;   // two characters of the answer's data, after its mode character
};
inline constexpr std::array<RewriteCode, 2> kRewriteCodes{{
    {"RWFW", "FW"},
    {"BOOT", "BL"},
}};
// The character the unit puts in front of its answer code.
inline constexpr char kRewriteModeMark = 'R';

// "p" + serial + STX + the code (code index 0 or 1).
std::string rewriteRequest(const std::string& serial, int code);

// The answer a unit gives when it accepts the code (what the simulated unit sends).
std::string rewriteAnswerData(int code);

// Did the answer acknowledge the code? It begins with SOH "y2p", the serial number and STX, and
// its characters 12 to 15 are the code's answer code followed by ETB ETX.
bool rewriteAcknowledged(const std::string& answer, const std::string& serial, int code);

}  // namespace orv
