#pragma once

#include <string>

namespace orv {

// Text files and the modules' names are single-byte Windows-1250; the ui works in UTF-8.

// Windows-1250 bytes to UTF-8. Bytes without a character in the code page become U+FFFD.
std::string cp1250ToUtf8(const std::string& bytes);

// UTF-8 to Windows-1250 bytes. Characters the code page lacks become '?'; malformed UTF-8
// sequences become '?' too.
std::string utf8ToCp1250(const std::string& text);

}  // namespace orv
