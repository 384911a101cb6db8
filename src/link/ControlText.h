#pragma once

#include <optional>
#include <string>

namespace orv {

// Frame bytes written as readable text: <SOH>, <STX>, <ETX>, <ENQ>, <ETB> for the bus's
// control characters and <xHH> for any other byte below 32 or above 126, and for "<" itself
// so that the text reads back unambiguously.
std::string toControlText(const std::string& bytes);

// The reverse. Names are matched without regard to case; an unknown or malformed <...> group
// gives no result.
std::optional<std::string> fromControlText(const std::string& text);

}  // namespace orv
