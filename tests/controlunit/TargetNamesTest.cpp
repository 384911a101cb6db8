#include "controlunit/TargetNames.h"

#include <gtest/gtest.h>

#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "tree/DeviceTree.h"

namespace orv {
namespace {

// A tree with the demo installation on the bus (top node "Bus") and, in the archive, a file
// "house" holding a relay module of its own.
class TargetNames : public ::testing::Test {
 protected:
  TargetNames() {
    const int bus = tree.add(0, "ORV", "Bus", "ORV");
    for (const std::string& record : test::demoRecordList()) addModule(bus, "", record);
    const int archive = tree.add(0, "DIS", "ARCHIVE", "OFF");
    house = tree.add(archive, "filehouse", "house", "DSL1");
    std::string relay = test::demoRecord(test::demo::kRelay);
    setField(relay, 1, "11111");
    setField(relay, 16 + 31 * 2 + 9, ZAROVNEJ("Archive relay", 22));  // channel 3
    addModule(house, "house", relay);
  }

  void addModule(int top, const std::string& prefix, const std::string& record) {
    const std::string model = field(record, 6, 6);
    int group = tree.findKey(prefix + model);
    if (group == 0) group = tree.add(top, prefix + model, model, "SLO");
    tree.add(group, prefix + field(record, 1, 5), field(record, 1, 5), "ONL" + record);
  }

  std::string find(int bank, int address, int kind, int parameter = 0,
                   const std::string& top = "Bus") const {
    return NajdiJmeno(tree, bank, address, kind, top, parameter);
  }

  DeviceTree tree;
  int house = 0;
};

TEST_F(TargetNames, NamesEachKindByItsModelsOwnLayout) {
  const struct {
    int bank, address, kind, parameter;
    std::string name;
  } cases[] = {
      {0, 3, kTargetRelay, 0, "Chodba"},
      {0, 6, kTargetRelay, 0, "Z\xe1suvky gar\xe1\x9e"},
      {1, 1, kTargetDimmer, 0, "Lo\x9enice strop"},
      {1, 3, kTargetDimmer, 0, "Ob\xfdv\xe1k bodovky"},
      {1, 4, kTargetDimmer, 0,
       "J\xed"
       "delna"},
      {1, 10, kTargetDimmer, 0, "Schodi\x9at\xec LED"},  // analog output
      {1, 12, kTargetDimmer, 0, "D\xedlna z\xe1\xf8ivky 2"},
      // The amplifier's name follows its room character.
      {2, 2, kTargetDimmer, 0, "Zesilova\xe8 ob\xfdv\xe1k"},
      // The DALI gateway's groups start after its two input characters.
      {3, 1, kTargetDimmer, 0, "Kancel\xe1\xf8 stropy"},
      {3, 5, kTargetDimmer, 0, "Kuchy\xf2ka"},
      {3, 15, kTargetDimmer, 0, "Reklama"},
      {2, 3, kTargetIr, 1, "TV ob\xfdv\xe1k (TV zapnout)"},
      {2, 4, kTargetIr, 3, "Projektor (Projektor)"},
      {2, 3, kTargetIr, 0, "TV ob\xfdv\xe1k ()"},  // entry 100: beyond the list
      {4, 1, kTargetScene, 2,
       "Ve\xe8"
       "er"},
      {4, 1, kTargetScene, 24, "Kl\xe1vesa 24"},
      {4, 1, kTargetScene, 0, kNotExist},
      {4, 2, kTargetScene, 1, kNotExist},
      {0, 3, kTargetDimmer, 0, kNotExist},  // a relay is no dimmer
      {2, 1, kTargetDimmer, 0, kNotExist},  // the climate controller is no target
      {0, 0, kTargetRelay, 0, kNotExist},
      {5, 3, kTargetWait, 0, " "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(find(c.bank, c.address, c.kind, c.parameter), c.name)
        << c.bank << '/' << c.address << " kind " << c.kind;
}

TEST_F(TargetNames, KindLettersOfKeyEnableTargets) {
  const struct {
    int bank, address, kind;
    std::string letter;
  } cases[] = {
      {1, 3, kTargetLevelOrUnitLetter, "D"},       {2, 2, kTargetLevelOrUnitLetter, "D"},
      {3, 7, kTargetLevelOrUnitLetter, "D"},       {4, 1, kTargetLevelOrUnitLetter, "E"},
      {0, 1, kTargetRelayOrIrLetter, "R"},         {2, 4, kTargetRelayOrIrLetter, "W"},
      {0, 1, kTargetLevelOrUnitLetter, kNotExist}, {1, 3, kTargetRelayOrIrLetter, kNotExist},
  };
  for (const auto& c : cases)
    EXPECT_EQ(find(c.bank, c.address, c.kind), c.letter) << c.bank << '/' << c.address;
}

TEST_F(TargetNames, OnlyTheSameTopNodeCountsAndTheFirstMatchWins) {
  EXPECT_EQ(find(0, 3, kTargetRelay, 0, "house"), "Archive relay");
  EXPECT_EQ(find(1, 1, kTargetDimmer, 0, "house"), kNotExist);
  // A second bus relay with the same bank and address comes later in tree order.
  std::string other = test::demoRecord(test::demo::kRelay);
  setField(other, 1, "10999");
  setField(other, 16 + 31 * 2 + 9, ZAROVNEJ("Later relay", 22));
  addModule(1, "", other);
  EXPECT_EQ(find(0, 3, kTargetRelay), "Chodba");
  EXPECT_EQ(topNodeText(tree, tree.findKey("house11111")), "house");
  EXPECT_EQ(topNodeText(tree, tree.findKey("10231")), "Bus");
  EXPECT_EQ(topNodeText(tree, house), "");
}

TEST_F(TargetNames, GatewayBankCarryingThePowerFlagStillMatches) {
  const int node = tree.findKey(test::demo::kDali);
  ASSERT_NE(node, 0);
  std::string& tag = tree.node(node).tag;
  tag[3 + 13 - 1] = static_cast<char>('3' + 16);  // power supply switched off
  EXPECT_EQ(find(3, 5, kTargetDimmer), "Kuchy\xf2ka");
  EXPECT_EQ(find(0, 5, kTargetDimmer), kNotExist);
}

TEST_F(TargetNames, SwitchedOffGroupsAndChannelsAreFoundByTheirAddress) {
  const int node = tree.findKey(test::demo::kDali);
  std::string& tag = tree.node(node).tag;
  tag[3 + 18 + 36 * 4 - 1] = static_cast<char>('0' + 16);  // group 5 switched off
  EXPECT_EQ(find(3, 5, kTargetDimmer), "Kuchy\xf2ka");
}

// The index that the export and the check build once gives, for every row, what the walk of the
// tree gives: the same first match, the same names, the same letters.
TEST_F(TargetNames, TheIndexOfAWholeTableGivesWhatTheWalkGives) {
  std::string other = test::demoRecord(test::demo::kRelay);
  setField(other, 1, "10999");
  setField(other, 16 + 31 * 2 + 9, ZAROVNEJ("Later relay", 22));
  addModule(1, "", other);
  tree.node(tree.findKey(test::demo::kDali)).tag[3 + 13 - 1] = static_cast<char>('3' + 16);
  int compared = 0;
  for (const std::string top : {"Bus", "house", "nowhere"}) {
    const orv::TargetNames index(tree, top);
    const int kinds[] = {kTargetDimmer,
                         kTargetRelay,
                         kTargetIr,
                         kTargetWait,
                         kTargetScene,
                         5,
                         kTargetLevelOrUnitLetter,
                         kTargetRelayOrIrLetter};
    for (int kind : kinds)
      for (int bank = -1; bank <= 10; ++bank)
        for (int address = -1; address <= 99; ++address)
          for (int parameter : {0, 3, 100}) {
            ASSERT_EQ(index.name(bank, address, kind, parameter),
                      find(bank, address, kind, parameter, top))
                << top << " kind " << kind << " bank " << bank << " address " << address
                << " parameter " << parameter;
            ++compared;
          }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace orv
