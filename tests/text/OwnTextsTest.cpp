#include "text/OwnTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/Cp1250.h"
#include "text/Texts.h"

namespace orv {
namespace {

class OwnTextsTest : public ::testing::Test {
 protected:
  ~OwnTextsTest() override { setLanguageOffset(kEnglish); }
};

// Every caption is there once, in both languages, and the two read differently, so the
// language switch shows a change wherever one of them stands.
TEST_F(OwnTextsTest, EveryEntryHasBothLanguagesOnceAndTheyDiffer) {
  std::set<OwnText> seen;
  for (const OwnTextEntry& e : ownTextTable()) {
    EXPECT_TRUE(seen.insert(e.id).second) << e.english;
    EXPECT_FALSE(std::string(e.english).empty());
    EXPECT_FALSE(std::string(e.czech).empty()) << e.english;
    EXPECT_STRNE(e.english, e.czech);
    // Captions that reach the modules' code page (the target menu) survive it.
    EXPECT_EQ(cp1250ToUtf8(utf8ToCp1250(e.czech)), e.czech) << e.english;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(OwnText::Count));
}

TEST_F(OwnTextsTest, FollowsTheLanguageOffset) {
  setLanguageOffset(kEnglish);
  EXPECT_EQ(ownText(OwnText::DirectoryCancel), "Cancel");
  EXPECT_EQ(ownText(OwnText::RemoteConnectEntry), "Remote connect...");
  setLanguageOffset(kCzech);
  EXPECT_EQ(ownText(OwnText::DirectoryCancel), "Zrušit");
  EXPECT_EQ(ownText(OwnText::TargetMenuHeader), "Kanál     Název");
}

}  // namespace
}  // namespace orv
