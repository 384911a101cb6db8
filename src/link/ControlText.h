#pragma once

#include <optional>
#include <string>

namespace orv {

// Frame bytes written as readable text: <SOH>, <STX>, <ETX>, <ENQ>, <ETB> for the bus's
// control characters and <xHH> for "<" and any other byte below 32 or above 126, so that
// fromControlText gives back the same bytes for every text printed.
std::string toControlText(const std::string& bytes);

// The reverse. Names are matched without regard to case. A "<" that does not open a group of
// three letters or digits and ">" stands for itself; a group with an unknown name (a typing
// mistake such as <STK>) gives no result.
std::optional<std::string> fromControlText(const std::string& text);

}  // namespace orv
