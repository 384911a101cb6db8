/*
 * Tests the operations around sending an archived file online. SetUp writes house.zar with the
 * relay, IR and climate records, builds a bus tree under an "ORV" root with the relay, the unread
 * dimmer and IR 90999, and buildArchive lists the folder's files as archive nodes. sendOnline
 * merges the file into the bus root. Later tests check which modules a transfer takes, serial
 * number changes (refused, bound to a bus module or plain renumbering), removing an interface,
 * deleting the file, and the function menu entries each kind of node offers.
 */
#include <gtest/gtest.h>

#include "files/ConfigFile.h"
#include "files/FilesFixture.h"
#include "files/ModuleOperations.h"
#include "records/ZarFile.h"
#include "scan/BusScan.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// The bus holds the relay module, the dimmer and an IR interface 90999; the file "house" holds
// the relay module (so present on the bus), the IR interface 90120 and the climate controller
// (neither on the bus; no climate controller is).
class SendOnlineTest : public FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    // The file must exist before buildArchive reads the folder; the ASSERT stops the test if
    // writing failed.
    ASSERT_TRUE(writeZarFile(folder / "house.zar", {demoRecord(demo::kRelay), demoRecord(demo::kIr),
                                                    demoRecord(demo::kClimate)})
                    .ok);
    // The root is the first node added and is node 1, which tests use directly.
    const int root = tree.add(0, "ORV", "ORV", "ORV2", kPictureBusRoot, kPictureBusRoot);
    const int relays = tree.add(root, "QVR637", "QVR637");
    tree.add(relays, {}, demo::kRelay, "ONL", 1, 1);  // the archive is listed before reading
    const int dimmers = tree.add(root, "QVD174", "QVD174");
    tree.add(dimmers, {}, demo::kDimmer, "ONL", 2, 2);  // never read
    const int irs = tree.add(root, "QVW281", "QVW281");
    tree.add(irs, {}, "90999", "ONL", 5, 5);
    buildArchive(tree, folder);
  }
  // Nodes with the text, anywhere in the tree.
  std::vector<int> nodesWithText(const std::string& text) const {
    std::vector<int> found;
    // Node indices run from 1 to count(); matches come back in index order.
    for (int i = 1; i <= tree.count(); ++i)
      if (tree.node(i).text == text) found.push_back(i);
    return found;
  }

  DeviceTree tree;
};

TEST_F(SendOnlineTest, ReplacesTheBusNodeAndRaisesTheCountForBusModulesOutsideTheFile) {
  const int file = findArchiveFile(tree, "house");
  ASSERT_NE(file, 0);
  const SendOnlineResult r = sendOnline(tree, file);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(tree.node(1).text, "house");
  // Three modules come from the file and two from the bus, the relay counting once because the
  // file's module replaces its bus node; r.count gives the same 5.
  EXPECT_EQ(tree.node(1).tag, "QVO5") << "three modules of the file and two bus modules";
  EXPECT_EQ(r.count, 5);

  const auto relay = nodesWithText(demo::kRelay);
  ASSERT_EQ(relay.size(), 1u) << "the bus node gave way to the file's module";
  // The surviving relay node holds the file's record after its marker and now sits under "house".
  EXPECT_EQ(tree.node(relay[0]).tag, "ON2" + demoRecord(demo::kRelay));
  EXPECT_EQ(tree.fullPath(relay[0]), "house\\QVR637\\" + demo::kRelay);
  EXPECT_TRUE(presentModulePicture(tree.node(relay[0]).picture));

  const auto ir = nodesWithText(demo::kIr);
  ASSERT_EQ(ir.size(), 1u);
  // The IR module is absent from the bus, so it keeps marker ON1 and the off-line picture, under
  // the bus's existing QVW281 group.
  EXPECT_EQ(tree.node(ir[0]).marker(), "ON1");
  EXPECT_TRUE(shownOffLine(tree.node(ir[0]).picture));
  EXPECT_EQ(tree.fullPath(ir[0]), "house\\QVW281\\" + demo::kIr) << "under the bus group";
  const auto climate = nodesWithText(demo::kClimate);
  ASSERT_EQ(climate.size(), 1u);
  // The bus had no climate group, so sendOnline creates one under the root and lists it in
  // addedGroups.
  const TreeNode& added = tree.node(tree.node(climate[0]).parent);
  EXPECT_EQ(added.text, "QVM147");
  EXPECT_EQ(added.marker(), "SLN");
  EXPECT_EQ(added.colour, NodeColour::Blue);
  EXPECT_EQ(added.parent, 1);
  EXPECT_EQ(r.addedGroups, std::vector<int>{tree.node(climate[0]).parent});

  const auto dimmer = nodesWithText(demo::kDimmer);
  ASSERT_EQ(dimmer.size(), 1u);
  EXPECT_EQ(tree.node(dimmer[0]).tag, "ON3");
  EXPECT_TRUE(kPicturesModuleOutsideOnLineFile.contains(tree.node(dimmer[0]).picture));

  EXPECT_EQ(findArchiveFile(tree, "house"), 0) << "the file node is gone";
  EXPECT_TRUE(nodesWithText("houseQVR637").empty());
  // Written back, the file holds its own records and the bus module, never read, as an empty
  // line.
  EXPECT_EQ(configFileLines(tree),
            (std::vector<std::string>{"", "", demoRecord(demo::kRelay), demoRecord(demo::kIr),
                                      demoRecord(demo::kClimate)}));
}

TEST_F(SendOnlineTest, TransferTakesEveryModuleOnTheBusButNotThoseOnlyInTheFile) {
  sendOnline(tree, findArchiveFile(tree, "house"));
  // The dimmer was read after the file came online; the IR interface 90999 was not, so it
  // has no record to say its model and nothing to write.
  tree.node(nodesWithText(demo::kDimmer).front()).tag = "ON3" + demoRecord(demo::kDimmer);
  std::vector<std::string> serials;
  for (int i : transferNodes(tree)) serials.push_back(tree.node(i).text);
  // Only bus modules with a record are taken: the file-only IR module and the unread 90999 are
  // left out.
  EXPECT_EQ(serials, (std::vector<std::string>{demo::kDimmer, demo::kRelay}));
}

TEST_F(SendOnlineTest, SerialNumberRefusals) {
  sendOnline(tree, findArchiveFile(tree, "house"));
  const int ir = nodesWithText(demo::kIr).front();
  const std::string before = tree.node(ir).tag;
  const struct {
    const char* typed;
    int message;
  } cases[] = {{"1234", 80},  {"123456", 80}, {"12a45", 80},
               {" 1234", 80}, {"", 80},       {demo::kDimmer.c_str(), 73}};
  for (const auto& c : cases) {
    const SerialChange change = changeSerialNumber(tree, ir, c.typed);
    EXPECT_EQ(change.result, SerialChange::Result::Refused) << c.typed;
    EXPECT_EQ(change.message, c.message) << c.typed;
    // A refusal leaves tag and text unchanged.
    EXPECT_EQ(tree.node(ir).tag, before) << c.typed;
    EXPECT_EQ(tree.node(ir).text, demo::kIr);
  }
}

TEST_F(SendOnlineTest, AnotherFileModuleOfTheSameModelKeepsItsNumber) {
  // A second IR record in the file, not on the bus.
  sendOnline(tree, findArchiveFile(tree, "house"));
  const int ir = nodesWithText(demo::kIr).front();
  std::string other = "ON1" + demoRecord(demo::kIr);
  // The serial sits right after the three-character marker, at tag positions 3 to 7.
  other.replace(3, 5, "91111");
  tree.add(tree.node(ir).parent, {}, "91111", other, 15, 15);
  // A file module of the same model already holding the number also refuses with 73.
  const SerialChange change = changeSerialNumber(tree, ir, "91111");
  EXPECT_EQ(change.result, SerialChange::Result::Refused);
  EXPECT_EQ(change.message, 73);
}

TEST_F(SendOnlineTest, ANumberOfABusModuleOfTheSameModelBindsTheFileModuleToIt) {
  // The IR interface of the file is given the number of the IR interface on the bus.
  sendOnline(tree, findArchiveFile(tree, "house"));
  const int bus = nodesWithText("90999").front();
  // The bus IR node carries a marker but no record.
  EXPECT_EQ(tree.node(bus).marker(), "ON3");
  const int ir = nodesWithText(demo::kIr).front();
  const std::string record = tree.node(ir).record();

  const SerialChange change = changeSerialNumber(tree, ir, "90999");
  ASSERT_EQ(change.result, SerialChange::Result::Bound);
  const TreeNode& bound = tree.node(change.node);
  EXPECT_EQ(bound.text, "90999");
  // The bound node takes marker ON2, the new serial and the file record from position 5 on (after
  // its serial), so the file's settings move onto the bus module and the old bus node disappears.
  EXPECT_EQ(bound.tag, "ON290999" + record.substr(5));
  EXPECT_TRUE(presentModulePicture(bound.picture)) << "the on-bus picture";
  EXPECT_EQ(nodesWithText("90999").size(), 1u) << "the bus node went";
}

TEST_F(SendOnlineTest, AFreeNumberJustRenumbersTheFileModule) {
  sendOnline(tree, findArchiveFile(tree, "house"));
  const int ir = nodesWithText(demo::kIr).front();
  const std::string record = tree.node(ir).record();
  const SerialChange change = changeSerialNumber(tree, ir, "90121");
  ASSERT_EQ(change.result, SerialChange::Result::Changed);
  // A free number changes only the serial part; the marker and the off-line picture stay.
  EXPECT_EQ(tree.node(ir).tag, "ON190121" + record.substr(5));
  EXPECT_EQ(tree.node(ir).text, "90121");
  EXPECT_TRUE(shownOffLine(tree.node(ir).picture));
}

TEST_F(SendOnlineTest, RemoveInterfaceSelectsANeighbour) {
  sendOnline(tree, findArchiveFile(tree, "house"));
  const int ir = nodesWithText(demo::kIr).front();
  const int count = tree.count();
  // The returned node is one to select afterwards; exactly one node goes.
  const int next = removeInterface(tree, ir);
  EXPECT_EQ(tree.count(), count - 1);
  EXPECT_TRUE(nodesWithText(demo::kIr).empty());
  EXPECT_TRUE(tree.valid(next));
}

TEST_F(SendOnlineTest, DeleteAsksAndRemovesTheFileOnYesOnly) {
  prompt.answers = {Answer::No};
  // The question is RE(79), the name and "?", with default No; the file is deleted only after Yes.
  EXPECT_FALSE(deleteOnlineFile("house", folder, prompt));
  EXPECT_TRUE(fs::exists(folder / "house.zar"));
  EXPECT_EQ(prompt.texts.front(), RE(79) + "house?");
  EXPECT_EQ(prompt.defaults.front(), Answer::No);
  prompt.answers = {Answer::Yes};
  EXPECT_TRUE(deleteOnlineFile("house", folder, prompt));
  EXPECT_FALSE(fs::exists(folder / "house.zar"));
}

// The entries offered for each kind of node.
TEST_F(SendOnlineTest, EntryVisibilityByMarker) {
  using namespace menpop;
  const FunctionsEntries busRoot = functionsEntries(tree, 1);
  // Before sending: the bus root offers save, print and export; the archived file offers send
  // online; bus modules offer presets, firmware and a kind code; groups leave visibility alone;
  // the archive and modules inside an archived file are disabled.
  EXPECT_EQ(busRoot.shown, (std::vector<int>{kSaveToFile, kPrint, kExport}));
  EXPECT_TRUE(busRoot.enabled);
  EXPECT_EQ(busRoot.caption, RE(56) + " 'ORV'");

  const int file = findArchiveFile(tree, "house");
  EXPECT_EQ(functionsEntries(tree, file).shown, (std::vector<int>{kSendOnline, kPrint, kExport}));
  const int busModule = nodesWithText(demo::kRelay).front();
  const FunctionsEntries module = functionsEntries(tree, busModule);
  EXPECT_EQ(module.shown, (std::vector<int>{kLoadPreset, kSavePreset}));
  EXPECT_TRUE(module.firmware);
  EXPECT_EQ(module.presetKindCode, "R6");
  const FunctionsEntries group = functionsEntries(tree, tree.node(busModule).parent);
  EXPECT_FALSE(group.setVisibility) << "a bus model group keeps what was shown before";
  EXPECT_TRUE(group.enabled);
  const FunctionsEntries archive = functionsEntries(tree, tree.findKey("DIS"));
  EXPECT_FALSE(archive.enabled);
  const FunctionsEntries fileRecord = functionsEntries(tree, nodesWithText(demo::kIr).front());
  EXPECT_FALSE(fileRecord.enabled) << "a module inside an archived file";

  sendOnline(tree, file);
  const FunctionsEntries online = functionsEntries(tree, 1);
  // Once online, the root also offers transfer, send to archive and delete, with the delete text
  // naming 'house'.
  EXPECT_EQ(online.shown,
            (std::vector<int>{kTransfer, kSaveToFile, kSendToArchive, kDelete, kPrint, kExport}));
  EXPECT_EQ(online.deleteText, RE(66) + "'house'");
  const FunctionsEntries notOnBus = functionsEntries(tree, nodesWithText(demo::kIr).front());
  // A file module not on the bus adds serial change and interface removal but loses firmware;
  // every bus module, read or not, offers presets and firmware.
  EXPECT_EQ(notOnBus.shown,
            (std::vector<int>{kLoadPreset, kSavePreset, kChangeSerial, kRemoveInterface}));
  EXPECT_FALSE(notOnBus.firmware);
  EXPECT_EQ(notOnBus.presetKindCode, "W2");
  for (const std::string& serial : {demo::kRelay, demo::kDimmer, std::string("90999")}) {
    const FunctionsEntries e = functionsEntries(tree, nodesWithText(serial).front());
    EXPECT_EQ(e.shown, (std::vector<int>{kLoadPreset, kSavePreset})) << serial;
    EXPECT_TRUE(e.firmware) << serial;
  }
}

TEST(FunctionsEntriesEmpty, AnEmptyBusRootDisablesTheMenu) {
  DeviceTree tree;
  tree.add(0, "ORV", "ORV", "ORV0");
  // A root with no children disables the menu.
  EXPECT_FALSE(functionsEntries(tree, 1).enabled);
}

}  // namespace
}  // namespace orv::test
