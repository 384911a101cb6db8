#include "link/ControlText.h"

#include <gtest/gtest.h>

#include "link/Frame.h"

namespace orv {
namespace {

TEST(ControlText, RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string text = toControlText(all);
  for (const char c : text) EXPECT_TRUE(c >= 32 && c <= 126);
  EXPECT_EQ(fromControlText(text), all);
}

TEST(ControlText, LoneAngleBracketsAreText) {
  EXPECT_EQ(toControlText("0001 < x"), "0001 < x");
  EXPECT_EQ(fromControlText("a<b <> <<STX>"), std::string("a<b <> <") + STX);
}

TEST(ControlText, NamesAndHex) {
  EXPECT_EQ(toControlText(std::string("0") + "12345" + STX), "012345<STX>");
  EXPECT_EQ(toControlText(std::string(1, SOH) + "\x7F" + ETB + ETX), "<SOH><x7F><ETB><ETX>");
  EXPECT_EQ(fromControlText("<soh>a<x0d><ENQ>"), std::string(1, SOH) + "a\r" + ENQ);
  EXPECT_FALSE(fromControlText("<BAD>").has_value());
  EXPECT_FALSE(fromControlText("<x1G>").has_value());
  EXPECT_EQ(fromControlText("open <STX"), "open <STX");
}

}  // namespace
}  // namespace orv
