/*
 * Checks the start-up rules: how the command-line text picks the maker or partner edition, a file
 * to open or the help box, how the chosen edition reads and writes stored settings, and which port
 * the program starts on. MemorySettings keeps each case to exactly the values it sets and lets it
 * read back what chooseStartup wrote.
 */
#include "scan/StartupRules.h"

#include <gtest/gtest.h>

#include <set>

namespace orv {
namespace {

using Kind = CommandLineDecision::Kind;

TEST(CommandLine, Classification) {
  const std::set<std::string> files = {"/home/x/house.zar", "C:\\My Files\\a b.zar"};
  // Existence is injected, so only these two exact strings count as files.
  auto exists = [&](const std::string& p) { return files.count(p) > 0; };
  struct Case {
    std::string args;
    Kind kind;
    std::string path;
  };
  // The switch matches in either case; a quoted path loses its quotes but keeps its spaces; a
  // missing file, an unknown switch and a lone quote all give help with an empty path.
  for (const Case& c :
       {Case{"/a", Kind::Maker, ""}, Case{"/A", Kind::Maker, ""}, Case{"", Kind::Partner, ""},
        Case{"/home/x/house.zar", Kind::File, "/home/x/house.zar"},
        Case{"\"C:\\My Files\\a b.zar\"", Kind::File, "C:\\My Files\\a b.zar"},
        Case{"/home/x/missing.zar", Kind::Help, ""}, Case{"/b", Kind::Help, ""},
        Case{"\"", Kind::Help, ""}}) {
    const CommandLineDecision d = classifyCommandLine(c.args, exists);
    EXPECT_EQ(d.kind, c.kind) << c.args;
    EXPECT_EQ(d.path, c.path) << c.args;
  }
}

TEST(CommandLine, HelpBoxHasFiveLinesSeparatedByCarriageReturns) {
  const std::string text = helpBoxText();
  // Five lines need four separators.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.substr(0, 13), "Command line:");
}

TEST(Startup, MakerEditionStoresCommandAndRestoresOptions) {
  MemorySettings s;
  s.setValue("Nastaveni", "Mod", "1");
  s.setValue("Nastaveni", "Rec", "1");
  s.setValue("Nastaveni", "Monitor", "1");
  // The maker edition takes the stored options and records /a, which a later file argument reads
  // back.
  const StartupChoice c = chooseStartup({Kind::Maker, {}}, s);
  EXPECT_TRUE(c.makerEdition);
  EXPECT_EQ(c.addressMode, 1);
  EXPECT_EQ(c.language, 1);
  EXPECT_TRUE(c.monitor);
  EXPECT_EQ(s.value("Pozice", "Command"), "/a");
}

TEST(Startup, PartnerEditionIgnoresStoredOptions) {
  MemorySettings s;
  s.setValue("Pozice", "Command", "/a");
  s.setValue("Nastaveni", "Mod", "1");
  s.setValue("Nastaveni", "Rec", "1");
  s.setValue("Nastaveni", "Monitor", "1");
  const StartupChoice c = chooseStartup({Kind::Partner, {}}, s);
  EXPECT_FALSE(c.makerEdition);
  EXPECT_EQ(c.addressMode, 0);
  EXPECT_EQ(c.language, 0);
  EXPECT_FALSE(c.monitor);
  EXPECT_EQ(s.value("Pozice", "Command"), "");
}

TEST(Startup, FileArgumentFollowsTheEditionOfTheLastStart) {
  MemorySettings afterMaker;
  afterMaker.setValue("Pozice", "Command", "/a");
  EXPECT_TRUE(chooseStartup({Kind::File, "x.zar"}, afterMaker).makerEdition);
  EXPECT_EQ(afterMaker.value("Pozice", "Command"), "/a");

  MemorySettings afterPartner;
  afterPartner.setValue("Pozice", "Command", "");
  EXPECT_FALSE(chooseStartup({Kind::File, "x.zar"}, afterPartner).makerEdition);
  MemorySettings never;
  EXPECT_FALSE(chooseStartup({Kind::File, "x.zar"}, never).makerEdition);
}

TEST(Startup, OddStoredValuesFallBackToDefaults) {
  struct Case {
    const char* mod;
    const char* rec;
    int addressMode;
    int language;
  };
  // Only the exact text 1 yields 1, so even 01 gives 0.
  for (const Case& c :
       {Case{"x", "2", 0, 0}, Case{"", "0", 0, 0}, Case{"1", "1", 1, 1}, Case{"0", "01", 0, 0}}) {
    MemorySettings s;
    s.setValue("Nastaveni", "Mod", c.mod);
    s.setValue("Nastaveni", "Rec", c.rec);
    const StartupChoice choice = chooseStartup({Kind::Maker, {}}, s);
    EXPECT_EQ(choice.addressMode, c.addressMode) << c.mod;
    EXPECT_EQ(choice.language, c.language) << c.rec;
    EXPECT_FALSE(s.value("Nastaveni", "Monitor").has_value());
  }
}

TEST(Startup, PortChoice) {
  // Ports count from 1 over a 0-based vector, so port 4 is opened[3]. Stored 3 means opened[2],
  // which failed, so the first opened port, 2, wins, as it does for a missing, empty or
  // out-of-range value.
  const std::vector<bool> opened = {false, true, false, true, false, false, false, false};
  EXPECT_EQ(chooseStartPort(std::string("4"), opened), 4);
  EXPECT_EQ(chooseStartPort(std::string("3"), opened), 2);  // stored port did not open
  EXPECT_EQ(chooseStartPort(std::nullopt, opened), 2);
  EXPECT_EQ(chooseStartPort(std::string(""), opened), 2);
  EXPECT_EQ(chooseStartPort(std::string("9"), opened), 2);
  EXPECT_EQ(chooseStartPort(std::string("4"), std::vector<bool>(8, false)), std::nullopt);
}

}  // namespace
}  // namespace orv
