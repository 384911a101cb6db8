#pragma once

#include <string>

namespace orv {

// Upper-case hexadecimal digits of cis, zero-filled and cut to the last 2 x poc digits.
std::string HEXA(unsigned long long cis, int poc);

// The text with its first comma replaced by a period.
std::string CastSteckou(const std::string& Odp);

// The number of CastSteckou(Odp) (period as decimal separator) written back as text;
// "0" when the text holds no number.
std::string CastScarkou(const std::string& Odp);

}  // namespace orv
