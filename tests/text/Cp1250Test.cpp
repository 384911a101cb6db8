/*
 * Checks the conversion between UTF-8 and the modules' code page: a Czech phrase in both
 * directions, a round trip for every byte that maps to a character, and what becomes of unmappable
 * or malformed input.
 */
#include "text/Cp1250.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(Cp1250, CzechLettersBothWays) {
  const std::string utf8 = "Kuchyň – Přenést data";
  const std::string bytes =
      "Kuchy\xF2 \x96 P\xF8"
      "en\xE9st data";
  EXPECT_EQ(utf8ToCp1250(utf8), bytes);
  EXPECT_EQ(cp1250ToUtf8(bytes), utf8);
}

TEST(Cp1250, EveryMappedByteRoundTrips) {
  // Each of the 256 byte values is converted alone. A byte whose decoding is the replacement
  // marker has no character and is skipped.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string text = cp1250ToUtf8(one);
    if (text == "\xEF\xBF\xBD") continue;  // no character in the code page
    EXPECT_EQ(utf8ToCp1250(text), one) << b;
  }
}

TEST(Cp1250, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToCp1250("\xE2\x82\xAC\xE6\x97\xA5"), "\x80?");  // euro sign, then a CJK sign
  // A lead byte cut off at the end of the text, and a byte that cannot start a sequence, each
  // become one '?', and the ASCII around them is kept.
  EXPECT_EQ(utf8ToCp1250("a\xC3"), "a?");
  EXPECT_EQ(utf8ToCp1250("\xFFz"), "?z");
  EXPECT_EQ(cp1250ToUtf8("\x98"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace orv
