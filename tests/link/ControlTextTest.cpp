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

// Typed text may hold a "<" that opens no group; printed text always writes it as <x3C>, so
// that what is printed reads back as the same bytes.
TEST(ControlText, LoneAngleBracketsAreText) {
  EXPECT_EQ(toControlText("0001 < x"), "0001 <x3C> x");
  EXPECT_EQ(fromControlText("a<b <> <<STX>"), std::string("a<b <> <") + STX);
}

TEST(ControlText, WhatIsPrintedReadsBackAsTheSameBytes) {
  for (const std::string& bytes :
       {std::string("<STX>"), std::string("<GAA>"), std::string("<x41>"), std::string("<<STX>>"),
        std::string("a<") + STX + ">", std::string("<soh"), std::string("<x3C>"),
        std::string("<") + '\xFF' + ">"}) {
    const std::string printed = toControlText(bytes);
    EXPECT_EQ(fromControlText(printed), bytes) << printed;
  }
  EXPECT_EQ(toControlText("<STX>"), "<x3C>STX>");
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
