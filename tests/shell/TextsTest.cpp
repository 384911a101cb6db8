/*
 * Checks the numbered text tables: the English table spans numbers 0 to 584 with exact texts, and
 * the language offset chooses which table RE reads, while textByNumber takes the raw number, so
 * 1074 reaches Czech text 74.
 */
#include "shell/Texts.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

class TextsTest : public ::testing::Test {
 protected:
  // The language offset is shared across tests, so each test ends back in English.
  ~TextsTest() override { setLanguageOffset(kEnglish); }
};

TEST_F(TextsTest, EnglishTableIsCompleteAndExact) {
  const auto& en = texts::englishTable();
  EXPECT_EQ(en.begin()->first, 0);
  EXPECT_EQ(en.rbegin()->first, 584);
  EXPECT_EQ(RE(0), "       There is  interface in the folder.");
  EXPECT_EQ(RE(584), "KONEC");
  EXPECT_EQ(RE(152),
            "Repeat last command? Press Cancel to restart program.If you press No,program can "
            "display error.");
  EXPECT_EQ(RE(171), "Enter command without SOH ETB ETX. For example: y2600132\x02. The STX Mark "
                    "is already entered in the box:");
  EXPECT_EQ(RE(19), "");  // numbers the table does not hold do not exist
}

TEST_F(TextsTest, LanguageOffsetChoosesTheTable) {
  setLanguageOffset(kCzech);
  EXPECT_EQ(RE(74), texts::czechTable().at(74));
  // textByNumber ignores the offset, so with Czech chosen its 74 stays English.
  EXPECT_NE(RE(74), textByNumber(74));
  EXPECT_EQ(textByNumber(1074), RE(74));
  setLanguageOffset(kEnglish);
  EXPECT_EQ(RE(74), "Error");
}

}  // namespace
}  // namespace orv
