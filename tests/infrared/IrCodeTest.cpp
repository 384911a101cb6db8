#include <gtest/gtest.h>

#include <string>

#include "infrared/IrCode.h"
#include "link/Frame.h"

namespace orv {
namespace {

const std::string kClose = std::string(1, ETB) + ETX;

// The 8-entry duration table as the interface sends it: the entries, then "0000".
std::string table(std::string entries) {
  while (entries.size() < 32) entries += "0000";
  return entries;
}

std::string pad(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// The code text from its head (digit and timing) and payload.
std::string code(const std::string& head, const std::string& payload) {
  return pad(head, 39) + pad(payload, 20);
}

struct RecordedCase {
  const char* name;
  std::string report;  // without ETB ETX
  std::string expected;
  int bits;
};

// Reports recorded from remote controls of each protocol, and the codes they give.
class IrRecordedReports : public ::testing::TestWithParam<RecordedCase> {};

TEST_P(IrRecordedReports, DecodeIntoTheirExactCodeText) {
  const RecordedCase& c = GetParam();
  const IrDecoded d = decodeIrReport(c.report + kClose);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.code, c.expected);
  EXPECT_EQ(d.code.size(), 59u);
  EXPECT_EQ(d.bits, c.bits);
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, IrRecordedReports,
    ::testing::Values(
        RecordedCase{"SonyPower", table("024300580121") + "12322232223222223222222220",
                     code("10243005801210058", "0<56?0"), 12},
        RecordedCase{"SonyVolume", table("024100610118") + "12223222223222223222222220",
                     code("10241006100610118", "0<4900"), 12},
        RecordedCase{"Sony15", table("024500590123") + "12222222323222322222223222222220",
                     code("10245005900590123", "0?1:20"), 15},
        RecordedCase{"NecFirst",
                     table("0901044900560168") +
                         "12333334333333333334343334343434343333333433333333343434333434343430",
                     code("209010449005600560168", "2020=?10>?"), 32},
        RecordedCase{"NecSecond",
                     table("0898045200570165") +
                         "12333333333333333334343434343434343334333333343334343334343433343330",
                     code("208980452005700570165", "2000??45;:"), 32},
        RecordedCase{"NecStartingWithOne",
                     table("0903044700550171") +
                         "12343333333333333333343434343434343434333333333333333334343434343430",
                     code("209030447005501710055", "207?803?<0"), 32},
        RecordedCase{"Rc5First", table("00890178") + "221111111122110", code("300890178", "0><030"),
                     14},
        RecordedCase{"Rc5Second", table("00870181") + "222111111211110",
                     code("300870181", "0>>040"), 14},
        RecordedCase{"Rc5Third", table("00910176") + "212112121122120", code("300910176", "0>:534"),
                     14}),
    [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase {
  const char* name;
  std::string report;
  bool ok;
  std::string expected;  // the code when ok
};

class IrDecodingEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(IrDecodingEdges, GiveTheCodeOrFail) {
  const EdgeCase& c = GetParam();
  const IrDecoded d = decodeIrReport(c.report + kClose);
  EXPECT_EQ(d.ok, c.ok);
  if (c.ok) {
    EXPECT_EQ(d.code, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IrDecodingEdges,
    ::testing::Values(
        // Two table entries make RC5 whatever the burst looks like.
        EdgeCase{"TwoEntriesAreRc5", table("00890178") + "12120", true, code("300890178", "0450")},
        EdgeCase{"TwoEntriesEvenWithSonyPairs", table("02430058") + "1221212212220", true,
                 code("302430058", "0<6;70")},
        // A third element in the pairs fits neither SONY nor NEC.
        EdgeCase{"ThirdElementFails", table("0243005801210300") + "12223240", false, ""},
        // SONY fails on the changing constant element, NEC from 35 fails too.
        EdgeCase{"NeitherSonyNorNec", table("024300580121") + "12321310", false, ""},
        // Every pair uses one element: "1" stays empty and the timing names no entry for it.
        EdgeCase{"OneElementOnly", table("024300580121") + "12222222222222222222222220", true,
                 code("1024300580058", "0<0000")},
        // A report that ends inside the table is too short.
        EdgeCase{"TooShort", "0243", false, ""}, EdgeCase{"Empty", "", false, ""},
        // Two entries and the table's end, but the report ends before the burst's place.
        EdgeCase{"Rc5CutBeforeItsBurst", "008901780000", false, ""},
        EdgeCase{"Rc5CutInsideTheTable", "0089017800000000", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IrDecoding, SonyFailingOnceIsTriedAsNecFromPosition35) {
  // As SONY the constant element at 34 is the leader space, which the first pair's mark
  // does not repeat: the pairs are read again from 35.
  const IrDecoded d = decodeIrReport(table("0901044900560168") + "12333430" + kClose);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.protocol, IrProtocol::Nec);
  EXPECT_EQ(d.constant, "3");
  EXPECT_EQ(d.zero, "3");
  EXPECT_EQ(d.one, "4");
  EXPECT_EQ(d.bits, 2);
}

TEST(IrDecoding, FirstPairIsAlwaysBitZero) {
  // The first pair carries a long mark; it still becomes the "0" element.
  const IrDecoded d = decodeIrReport(table("024300580121") + "123220" + kClose);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.zero, "3");
  EXPECT_EQ(d.one, "2");
  EXPECT_EQ(d.payload, "0240");  // bits 01, padded to a byte: 0100 0000
}

TEST(IrDecoding, AFullTableIsReadOnIntoTheBurst) {
  // Eight entries leave no "0000" within 32 characters: the burst text is read as entries
  // until 16 were read, so the times count is 15.
  std::string report = "01000200030004000500060007000800";
  report += "1222222222222222222222222222222222222222222222220";
  const IrDecoded d = decodeIrReport(report + kClose);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.timesCount, 15);
}

TEST(IrPacking, BitCountCharactersAndWholeBytes) {
  struct Case {
    std::string bits;
    std::string payload;
  };
  const Case cases[] = {
      {"101010101010", "0<:::0"},  // 12 bits: "0" "<", two bytes
      {std::string(32, '1'), "20????????"},
      {"1", "0180"},
      {"", "00"},
      {"100000011", "098180"},  // 9 bits: two bytes
  };
  for (const Case& c : cases) EXPECT_EQ(packIrBits(c.bits), c.payload) << c.bits;
}

TEST(IrSummary, SevenLinesAfterTheLibraryName) {
  const IrDecoded d = decodeIrReport(table("024300580121") + "12322232223222223222222220" + kClose);
  const auto lines = irSummaryLines(d, "Sony/TV/Power");
  const std::vector<std::string> expected = {
      "Sony/TV/Power",  "Controler type:SONY", "Bits count:12", "Parameter: 10243005801210058",
      "Subject:0<56?0", "False/True:3/2",      "Synch pulse:2", "Times count:3"};
  EXPECT_EQ(lines, expected);
  const IrDecoded rc5 = decodeIrReport(table("00890178") + "2210" + kClose);
  const auto rc5Lines = irSummaryLines(rc5, "");
  EXPECT_EQ(rc5Lines[1], "Controler type:RC5 ");
  EXPECT_EQ(rc5Lines[5], "False/True:1/");
  EXPECT_EQ(rc5Lines[6], "Synch pulse:");
}

TEST(IrReport, StartsAtTheSecondCharacterAfterTheFirstStx) {
  const std::string frame = std::string(1, SOH) + "y2P90120" + STX + "4ABC" + kClose;
  EXPECT_EQ(irReportOf(frame), "ABC" + kClose);
  EXPECT_EQ(irReportOf(""), "");
  EXPECT_EQ(irReportOf("noise"), "");
}

TEST(IrFrames, LearningAndTest) {
  EXPECT_EQ(irLearnOnFrame("90120"), std::string(1, SOH) + "y2P90120" + STX + "4" + kClose);
  EXPECT_EQ(irLearnOffFrame("90120"), std::string(1, SOH) + "y2P90120" + STX + "5" + kClose);
  EXPECT_EQ(irSendFrame(1, 12, 5), std::string(1, SOH) + "dP112" + STX + "05B" + kClose);
}

TEST(IrLookupKey, DigitAndTrimmedPayload) {
  EXPECT_EQ(irLookupKey(code("10243005801210058", "0<56?0")), "10<56?0");
  EXPECT_TRUE(isIrCode(code("1", "00")));
  EXPECT_FALSE(isIrCode("ERROR"));
  EXPECT_FALSE(isIrCode(""));
}

}  // namespace
}  // namespace orv
