/*
 * Checks the fixed-width text helpers that module records are built on. ZAROVNEJ pads and cuts
 * text, field and charAt read 1-based positions and tolerate short records, and setField writes at
 * those positions. It also covers the disabled flag folded into a digit, firmware version
 * characters, hexadecimal text and comma-to-period conversion.
 */
#include "records/RecordText.h"

#include <gtest/gtest.h>

#include "records/TextRoutines.h"

namespace orv {
namespace {

TEST(RecordText, ZarovnejPadsCutsAndTakes) {
  EXPECT_EQ(ZAROVNEJ("Kitchen", 10), "Kitchen   ");
  EXPECT_EQ(ZAROVNEJ("", 3), "   ");
  EXPECT_EQ(ZAROVNEJ("A name longer than twenty-two", 22), "A name longer than twe");
  // The third argument is a 1-based start, so the take begins at the third character: "abcdef"
  // from 3 for 3 gives "cde".
  EXPECT_EQ(ZAROVNEJ("abcdef", 3, 3), "cde");
  // Starting at 2 leaves only "b", which is then padded with blanks up to the width of 3.
  EXPECT_EQ(ZAROVNEJ("ab", 3, 2), "b  ");
  EXPECT_EQ(ZAROVNEJ("ab", 0), "");
}

TEST(RecordText, OneBasedFields) {
  std::string rec = "12345QVR637;012";
  EXPECT_EQ(field(rec, 1, 5), "12345");
  EXPECT_EQ(field(rec, 6, 6), "QVR637");
  EXPECT_EQ(charAt(rec, 8), 'R');
  // The record has 15 characters, so 5 characters from position 14 yield only positions 14 and 15.
  EXPECT_EQ(field(rec, 14, 5), "12");  // short record: short field
  EXPECT_EQ(field(rec, 20, 2), "");
  EXPECT_EQ(charAt(rec, 0), '\0');
  setField(rec, 13, "7");
  EXPECT_EQ(charAt(rec, 13), '7');
  // Writing at 17 on a 15-character record first fills position 16 with a blank, which gives
  // "...712 ab".
  setField(rec, 17, "ab");
  EXPECT_EQ(rec, "12345QVR637;712 ab");
}

TEST(RecordText, DisabledFlagAddsSixteen) {
  // '1' is 49, and setting the flag adds 16 to give 65; decoding subtracts it again.
  EXPECT_EQ(encodeDisabledFlag('1', true), static_cast<char>(65));
  EXPECT_EQ(encodeDisabledFlag('1', false), '1');
  const FlaggedDigit on = decodeDisabledFlag(static_cast<char>(65));
  EXPECT_TRUE(on.flag);
  EXPECT_EQ(on.digit, '1');
  const FlaggedDigit off = decodeDisabledFlag('9');
  EXPECT_FALSE(off.flag);
  EXPECT_EQ(off.digit, '9');
}

TEST(RecordText, FirmwareVersions) {
  struct Case {
    char c;
    const char* text;
    int number;
  };
  // number() reads the text as major times 100 plus minor: "1.11" is 111 and "0.08" is 8.
  for (const Case& k : {Case{':', "1.10", 110}, Case{';', "1.11", 111}, Case{'@', "2.00", 200},
                        Case{'(', "0.08", 8}, Case{'8', "1.08", 108}}) {
    EXPECT_EQ(firmwareText(k.c), k.text) << k.c;
    EXPECT_EQ(firmwareVersion(k.c).number(), k.number) << k.c;
  }
  EXPECT_TRUE(firmwareAtLeast(';', 1, 11));
  EXPECT_FALSE(firmwareAtLeast(':', 1, 11));
  EXPECT_TRUE(firmwareAtLeast('@', 1, 11));
}

TEST(TextRoutines, Hexa) {
  EXPECT_EQ(HEXA(255, 1), "FF");
  EXPECT_EQ(HEXA(10, 2), "000A");
  // The second argument counts bytes, two hex digits each, so only the lowest four digits of
  // 0x12345 remain.
  EXPECT_EQ(HEXA(0x12345, 2), "2345");
  EXPECT_EQ(HEXA(0, 3), "000000");
}

TEST(TextRoutines, CommaAndPeriod) {
  EXPECT_EQ(CastSteckou("12,5"), "12.5");
  // Only the first comma becomes a period.
  EXPECT_EQ(CastSteckou("1,2,3"), "1.2,3");
  EXPECT_EQ(CastSteckou("7"), "7");
  EXPECT_EQ(CastScarkou("12,5"), "12.5");
  // CastScarkou returns the value as a number, so "3,0" drops its zero fraction and unreadable
  // text gives "0".
  EXPECT_EQ(CastScarkou("3,0"), "3");
  EXPECT_EQ(CastScarkou("0.25"), "0.25");
  EXPECT_EQ(CastScarkou("abc"), "0");
}

}  // namespace
}  // namespace orv
