/*
 * Converts frame bytes to readable text and back. toControlText writes each byte found in kNames
 * as its angle-bracketed name, writes "<" and any byte outside 32..126 as <xHH>, and copies every
 * other byte as itself. fromControlText looks for five-character groups and turns names or hex
 * codes back into bytes, copying all other characters through.
 */
#include "link/ControlText.h"

#include <cctype>
#include <cstdio>

#include "link/Frame.h"

namespace orv {
namespace {

struct Named {
  const char* name;
  char byte;
};
// Searched by byte when printing and by upper-cased name when reading. Every name has three
// letters, which the five-character group test in fromControlText relies on.
constexpr Named kNames[] = {{"SOH", SOH}, {"STX", STX}, {"ETX", ETX}, {"ENQ", ENQ}, {"ETB", ETB}};

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Returns -1 for a non-hex character, so the caller can reject a bad <xHH>.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string toControlText(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    bool named = false;
    for (const auto& n : kNames) {
      if (n.byte == ch) {
        out += std::string("<") + n.name + ">";
        named = true;
        break;
      }
    }
    if (named) continue;
    // "<" too: written as itself it could open a group when the text is read back.
    if (b < 32 || b > 126 || ch == '<') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<x%02X>", b);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

std::optional<std::string> fromControlText(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // A group is exactly "<", three letters or digits, then ">". Text such as "<x4>" or a trailing
    // "<ab" fails this test and is copied character by character.
    const bool group = text[i] == '<' && i + 4 < text.size() && text[i + 4] == '>' &&
                       std::isalnum(static_cast<unsigned char>(text[i + 1])) &&
                       std::isalnum(static_cast<unsigned char>(text[i + 2])) &&
                       std::isalnum(static_cast<unsigned char>(text[i + 3]));
    if (!group) {
      out += text[i++];
      continue;
    }
    const std::string name = upper(text.substr(i + 1, 3));
    bool found = false;
    for (const auto& n : kNames) {
      if (name == n.name) {
        out += n.byte;
        found = true;
        break;
      }
    }
    if (!found) {
      const int hi = hexValue(name[1]);
      const int lo = hexValue(name[2]);
      // A group that is not a name must be "X" plus two hex digits. "<x3C>" gives 3*16+12 = 60,
      // the "<" that toControlText escapes; "<STK>" fails and voids the whole text.
      if (name[0] != 'X' || hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
    }
    i += 5;
  }
  return out;
}

}  // namespace orv
