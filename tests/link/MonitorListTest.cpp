/*
 * Checks MonitorList and the free functions that read a monitor line. MonitorList keeps lines with
 * the newest at index 0, saves them oldest first and trims the oldest beyond a bound. The
 * functions give a line's hex dump, the command body picked from it, the command box after Delete,
 * the leading repeat count and the line filter. Lines here follow Link's form: a four-digit
 * exchange number, a blank, a mark, a blank and the text.
 */
#include "link/MonitorList.h"

#include <gtest/gtest.h>

#include "link/Frame.h"

namespace orv {
namespace {

const std::string kQueryFrame = std::string(1, SOH) + "y2012345" + STX + ETB + ETX;

TEST(MonitorList, NewestLineOnTopAndSavedOldestFirst) {
  MonitorList list;
  list.add("0001 > a");
  list.add("0001 < b");
  list.add("0002 = c");
  EXPECT_EQ(list.line(0), "0002 = c");
  // Each saved line ends with CR LF, the last one too.
  EXPECT_EQ(list.savedText(), "0001 > a\r\n0001 < b\r\n0002 = c\r\n");
}

TEST(MonitorList, TrimRemovesTheOldestBeyondTheBound) {
  MonitorList list;
  for (int i = 0; i < 10; ++i) list.add(std::to_string(i));
  // trim returns how many lines it removed. Ten lines bounded to seven lose 0, 1 and 2, leaving 9
  // at the top and 3 at the bottom.
  EXPECT_EQ(list.trim(7), 3u);
  EXPECT_EQ(list.size(), 7u);
  EXPECT_EQ(list.line(0), "9");
  EXPECT_EQ(list.line(6), "3");
  EXPECT_EQ(list.trim(7), 0u);
  list.clear();
  EXPECT_TRUE(list.empty());
}

TEST(MonitorList, HoldsThirtyThousandLines) {
  MonitorList list;
  for (std::size_t i = 0; i < MonitorList::kMaxLines + 5; ++i) list.add("x");
  // Without an argument, trim bounds the list to kMaxLines.
  EXPECT_EQ(list.trim(), 5u);
  EXPECT_EQ(list.size(), MonitorList::kMaxLines);
}

TEST(MonitorList, HexOfALineStartsAfterNumberAndMark) {
  // The hex starts after the seven characters "0001 > " and gives each byte as two upper-case
  // digits and a blank; a line no longer than that prefix gives nothing.
  EXPECT_EQ(monitorLineHex("0001 > " + kQueryFrame), "01 79 32 30 31 32 33 34 35 02 17 03 ");
  EXPECT_EQ(monitorLineHex("0001 >"), "");
}

TEST(MonitorList, DoubleClickOfAQueryLineGivesTheFrameBody) {
  // The body is the bytes between SOH and ETB, here "y2012345" and STX.
  EXPECT_EQ(commandFromMonitorLine("0007 > " + kQueryFrame), std::string("y2012345") + STX);
  // An answer line with its time after the frame.
  EXPECT_EQ(commandFromMonitorLine("0007 < " + kQueryFrame + "   12ms"),
            std::string("y2012345") + STX);
  // Position 9 is one past the text of a line that holds no frame.
  EXPECT_EQ(commandFromMonitorLine("0007 E Line is bussy"), "ine is bussy");
  // A line too short to reach that position gives an empty text.
  EXPECT_EQ(commandFromMonitorLine("0007 "), "");
}

TEST(MonitorList, DeleteKeepsTheTextBeforeStx) {
  const struct {
    std::string box;
    std::string kept;
  } cases[] = {
      {std::string("y2600132") + STX + "99", std::string("y2600132") + STX},
      {"y2600132", std::string(1, STX)},
      {"", std::string(1, STX)},
      {std::string(1, STX) + "5" + STX, std::string(1, STX)},
  };
  // The box keeps its text up to and including its first STX; a box with no STX becomes a lone
  // STX.
  for (const auto& c : cases) EXPECT_EQ(commandAfterDelete(c.box), c.kept) << c.box;
}

TEST(MonitorList, RepeatBoxGivesItsLeadingNumber) {
  // The number is read from the leading digits, and a box without any counts as 1.
  EXPECT_EQ(repeatCount("1x"), 1);
  EXPECT_EQ(repeatCount("2x"), 2);
  EXPECT_EQ(repeatCount("x"), 1);
  EXPECT_EQ(repeatCount("12x"), 12);
}

TEST(MonitorList, FilterByDirectionSerialAndCommand) {
  const std::string sent = "0001 > " + kQueryFrame;
  const std::string answer = "0001 < " + kQueryFrame + "   5ms";
  const std::string other = "0002 > " + std::string(1, SOH) + "y2P54321" + STX + ETB + ETX;
  const std::string error = "0002 E Answer error";
  const struct {
    const char* filter;
    bool sent, answer, other, error;
  } cases[] = {
      {"", true, true, true, true},          {">", true, false, true, false},
      {"<", false, true, false, false},      {"12345", true, true, false, false},
      {"123", true, true, false, false},     {"P", false, false, true, false},
      {"0 >", true, false, false, false},    {"E", false, false, false, true},
      {"99999", false, false, false, false},
  };
  for (const auto& c : cases) {
    // Each case gives which of four lines the filter keeps: a sent line, an answer line, another
    // serial's sent line and an error line. An empty filter keeps all four.
    const MonitorFilter f(c.filter);
    EXPECT_EQ(f.matches(sent), c.sent) << c.filter;
    EXPECT_EQ(f.matches(answer), c.answer) << c.filter;
    EXPECT_EQ(f.matches(other), c.other) << c.filter;
    EXPECT_EQ(f.matches(error), c.error) << c.filter;
  }
}

}  // namespace
}  // namespace orv
