/*
 * Tests the language-file handling. A caption entry splits at its first caret into a control name
 * and a caption, and a name with a parenthesised index is also split into an array name and an
 * index. Both languages must read to their last entry. The missing-control message, the help file
 * names, and the help topic of each module model are also checked.
 */
#include "text/LanguageData.h"

#include <gtest/gtest.h>

#include "records/ModelTraits.h"
#include "text/Texts.h"

namespace orv {
namespace {

TEST(LanguageData, ParsesPlainAndArrayNames) {
  // The name keeps its "(0)", while arrayName and index hold its two parts.
  auto e = parseCaptionEntry(514, "OvlCasSdny(0)^Sunday");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "OvlCasSdny(0)");
  EXPECT_EQ(e->arrayName, "OvlCasSdny");
  EXPECT_EQ(e->index, 0);
  EXPECT_EQ(e->caption, "Sunday");

  e = parseCaptionEntry(534, "menSoub^&File");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "menSoub");
  EXPECT_FALSE(e->index.has_value());

  // Only the first caret separates name from caption, so later carets and leading blanks stay in
  // the caption.
  e = parseCaptionEntry(501, "OVLListInsert(1)^    x add^more");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->caption, "    x add^more");
  // A line without a caret is not an entry, and a caret at the end gives an empty caption.
  EXPECT_EQ(parseCaptionEntry(1, "Hallo"), std::nullopt);
  EXPECT_EQ(parseCaptionEntry(1, "Empty^")->caption, "");
}

TEST(LanguageData, BothLanguagesReadEveryEntryUpToTheEnd) {
  for (const int language : {kEnglish, kCzech}) {
    // This changes a global setting, which is set back to English after the loop so that later
    // code reads English.
    setLanguageOffset(language);
    const LanguageData d = readLanguageData();
    EXPECT_FALSE(d.error.has_value()) << *d.error;
    ASSERT_EQ(d.entries.size(), 84u);
    EXPECT_EQ(d.entries.front().number, 500);
    EXPECT_EQ(d.entries.back().number, 583);
  }
  setLanguageOffset(kEnglish);
  // The 84 entries run without gaps from 500 to 583, so index 34 is entry 534, the menSoub entry
  // parsed above.
  EXPECT_EQ(readLanguageData().entries[34].caption, "&File");
}

TEST(LanguageData, Messages) {
  EXPECT_EQ(missingControlMessage("StPOP(26)"),
            "Error in language file. Control StPOP(26) not exist");
}

TEST(Help, FileNamesAndTopics) {
  EXPECT_EQ(helpFileName("English"), "orvEn.html");
  EXPECT_EQ(helpFileName("Czech"), "orvCz.html");
  struct Case {
    const char* model;
    std::optional<int> topic;
  };
  for (const Case& c :
       {Case{"QVR637", 11}, Case{"QVD174", 12}, Case{"QVM147", 12}, Case{"QVD259", 13},
        Case{"QVF278", 14}, Case{"QVF162", 14}, Case{"QVA243", 15}, Case{"QVE154", 16},
        Case{"QVW281", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(helpTopicForModel(c.model), c.topic) << c.model;
  }
}

}  // namespace
}  // namespace orv
