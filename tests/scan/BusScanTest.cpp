#include "scan/BusScan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "SimTransport.h"
#include "link/Frame.h"
#include "records/ZarFile.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"
#include "text/Texts.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

const std::string kScanQuery = std::string("\"") + STX;

// The simulated line as the link sees it, with every send recorded and, when a test asks for
// it, what arrives rewritten on its way to the link.
class RecordingLine : public Transport {
 public:
  explicit RecordingLine(sim::SimTransport& inner) : inner_(inner) {}
  void send(const std::string& bytes) override {
    sent.push_back(bytes);
    inner_.send(bytes);
  }
  std::string read() override {
    const std::string bytes = inner_.read();
    return rewrite ? rewrite(bytes) : bytes;
  }
  bool waitForData(std::int64_t deadlineMs) override { return inner_.waitForData(deadlineMs); }

  std::vector<std::string> sent;
  std::function<std::string(const std::string&)> rewrite;

 private:
  sim::SimTransport& inner_;
};

// A record of the demo installation with another serial number.
std::string withSerial(const std::string& record, const std::string& serial) {
  return serial + record.substr(5);
}

class BusScanTest : public test::SimLinkFixture {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised names hold "/": one folder, not a folder in a folder.
    std::string name = "orv-scan-" + std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    relay = test::demoRecordOfModel("QVR637");
    dimmer = test::demoRecordOfModel("QVD174");
    ASSERT_FALSE(relay.empty());
    ASSERT_FALSE(dimmer.empty());
    link.setTransport(&line);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Three modules of two models: two relay modules and a one-channel dimmer.
  void threeModules() {
    bus.setModules(
        {withSerial(relay, "10231"), withSerial(dimmer, "20417"), withSerial(relay, "10232")});
  }
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  ScanResult scan(bool maker, bool archive = false, const std::string& shown = {}) {
    ScanOptions o;
    o.makerEdition = maker;
    o.archive = archive;
    o.shownSerial = shown;
    o.folder = folder;
    return ZobrazDisk(link, tree, o);
  }
  std::vector<std::string> texts(const std::vector<int>& nodes) const {
    std::vector<std::string> out;
    for (int n : nodes) out.push_back(tree.node(n).text);
    return out;
  }

  RecordingLine line{transport};
  DeviceTree tree;
  fs::path folder;
  std::string relay, dimmer;
};

TEST(DeviceCountText, SentenceInEachLanguage) {
  struct Case {
    int language;
    int n;
    std::string text;
  };
  for (const Case& c : {Case{kEnglish, 1, "There is 1 interface in the folder."},
                        Case{kEnglish, 5, "There are 5 interfaces in the folder."},
                        Case{kEnglish, 0, "There are 0 interfaces in the folder."},
                        Case{kCzech, 1, "Nalezeno 1 zařízení ve složce."},
                        Case{kCzech, 12, "Nalezeno: 12 zařízení ve složce."}}) {
    setLanguageOffset(c.language);
    EXPECT_EQ(DeviceCountText(c.n), c.text) << c.language << " " << c.n;
  }
  setLanguageOffset(kEnglish);
}

TEST(PictureForTypeCode, ByTypeOnTheBusAndInAFile) {
  struct Case {
    std::string code;
    int onBus;
  };
  for (const Case& c : {Case{"R6", 1}, Case{"D1", 2}, Case{"A1", 2}, Case{"T1", 2}, Case{"M1", 2},
                        Case{"D2", 3}, Case{"F1", 3}, Case{"F2", 3}, Case{"A2", 3}, Case{"T2", 3},
                        Case{"E1", 4}, Case{"W2", 5}, Case{"B1", 2}, Case{"", 2}}) {
    EXPECT_EQ(pictureForTypeCode(c.code, false), c.onBus) << c.code;
    EXPECT_EQ(pictureForTypeCode(c.code, true), c.onBus + 10) << c.code;
  }
}

TEST_F(BusScanTest, ThreeModulesOfTwoModels) {
  threeModules();
  const ScanResult r = scan(false);
  EXPECT_EQ(r.modules, 3);
  EXPECT_TRUE(r.fileMenusEnabled);
  EXPECT_EQ(r.information, "");

  ASSERT_EQ(tree.roots().size(), 1u);
  const TreeNode& root = tree.node(1);
  EXPECT_EQ(root.key, "ORV");
  EXPECT_EQ(root.text, "ORV");
  EXPECT_EQ(root.tag, "ORV3");
  EXPECT_EQ(root.picture, 31);
  EXPECT_EQ(root.selectedPicture, 31);
  EXPECT_EQ(root.colour, NodeColour::DarkRed);
  EXPECT_TRUE(root.bold);

  const std::vector<int> groups = tree.children(1);
  ASSERT_EQ(texts(groups), (std::vector<std::string>{"QVR637", "QVD174"}));
  struct Module {
    std::string serial;
    int picture;
  };
  const std::vector<std::vector<Module>> expected = {{{"10231", 1}, {"10232", 1}}, {{"20417", 2}}};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const TreeNode& group = tree.node(groups[g]);
    EXPECT_EQ(group.key, group.text);
    EXPECT_EQ(group.tag, "");
    EXPECT_EQ(group.picture, 33);
    EXPECT_EQ(group.selectedPicture, 34);
    EXPECT_EQ(group.colour, NodeColour::Blue);
    EXPECT_TRUE(group.sortedChildren);
    EXPECT_TRUE(group.expanded);
    const std::vector<int> modules = tree.children(groups[g]);
    ASSERT_EQ(modules.size(), expected[g].size()) << group.text;
    for (std::size_t m = 0; m < modules.size(); ++m) {
      const TreeNode& node = tree.node(modules[m]);
      EXPECT_EQ(node.text, expected[g][m].serial);
      EXPECT_EQ(node.tag, "ONL");
      EXPECT_EQ(node.picture, expected[g][m].picture) << node.text;
      EXPECT_TRUE(node.bold);
    }
  }
}

TEST_F(BusScanTest, ArchiveOnlyInTheMakersEditionOrWhenAsked) {
  struct Case {
    bool maker;
    bool archive;
    bool built;
  };
  threeModules();
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                        Case{true, true, true}}) {
    const ScanResult r = scan(c.maker, c.archive);
    EXPECT_EQ(tree.findKey("DIS") != 0, c.built) << c.maker << c.archive;
    EXPECT_EQ(r.archiveBuilt, c.built);
    EXPECT_EQ(r.selectedNode, c.built ? 1 : 0);
    EXPECT_EQ(r.rememberedNodeReset, c.built);
    // Each scan starts from a cleared tree.
    EXPECT_EQ(tree.count(), c.built ? 7 : 6);
  }
}

TEST_F(BusScanTest, EmptyBusShowsText5AndOnlyTheRoots) {
  bus.setModules({});
  const ScanResult r = scan(true);
  EXPECT_EQ(r.modules, 0);
  EXPECT_EQ(r.information, RE(5));
  EXPECT_FALSE(r.fileMenusEnabled);
  EXPECT_EQ(texts(tree.roots()), (std::vector<std::string>{"ORV", "ARCHIVE"}));
  EXPECT_EQ(tree.count(), 2);
  EXPECT_EQ(tree.node(1).tag, "");
}

TEST_F(BusScanTest, FirstAnswerOfAnotherFormShowsText6) {
  threeModules();
  // The answer passes the link's checks but is no scan answer.
  line.rewrite = [](std::string bytes) {
    const auto at = bytes.find(std::string(1, SOH) + "y2#");
    if (at != std::string::npos) bytes[at + 3] = '%';
    return bytes;
  };
  const ScanResult r = scan(false);
  EXPECT_EQ(r.information, RE(6));
  EXPECT_FALSE(r.fileMenusEnabled);
  EXPECT_EQ(r.modules, 0);
  EXPECT_EQ(tree.count(), 1);
  EXPECT_EQ(tree.node(1).tag, "");
}

TEST_F(BusScanTest, FramesGoOutInOrder) {
  threeModules();
  const std::string ack =
      std::string(1, SOH) + "y2y2$" + "10231" + STX + ETB + ETX;  // serial of the first answer
  const std::string header = frameModuleBody(std::string("0") + "10232" + STX);
  const std::string open = frameModuleBody(std::string("!") + STX);
  const std::string query = frameModuleBody(kScanQuery);
  struct Case {
    TransportMode mode;
    std::string shown;
    std::vector<std::string> frames;
  };
  // The silence after the last module is asked once more: a late answer is not lost.
  for (const Case& c :
       {Case{TransportMode::Serial, "", {open, query, ack, query, query, query, query}},
        Case{
            TransportMode::Serial, "10232", {header, open, query, ack, query, query, query, query}},
        // Over the HTTP relay an empty text goes first to clear an old answer.
        Case{TransportMode::Http, "", {"", open, query, ack, query, query, query, query}}}) {
    line.sent.clear();
    link.setTransportMode(c.mode);
    const ScanResult r = scan(false, false, c.shown);
    EXPECT_EQ(r.modules, 3);
    EXPECT_EQ(line.sent, c.frames) << static_cast<int>(c.mode) << " " << c.shown;
  }
}

// A serial number with a control character in it cannot be put into a module command: such an
// identity is a damaged answer, not a module.
TEST_F(BusScanTest, IdentityThatNoCommandCanCarryIsNoModule) {
  bus.setModules({withSerial(relay, "10231"), withSerial(dimmer, std::string("204") + STX + "7")});
  const ScanResult r = scan(false);
  EXPECT_EQ(r.modules, 1);
  EXPECT_TRUE(r.disturbed);
  EXPECT_EQ(r.information, RE(6));
  bus.setModules({withSerial(dimmer, std::string("204") + STX + "7")});
  EXPECT_EQ(scan(false).information, RE(6));
  EXPECT_EQ(tree.count(), 1);
}

TEST_F(BusScanTest, EmptyAnswerStillGetsTheAcknowledgement) {
  bus.setModules({});
  scan(false);
  ASSERT_FALSE(line.sent.empty());
  EXPECT_EQ(line.sent.back(), std::string(1, SOH) + "y2y2$" + STX + ETB + ETX);
}

TEST_F(BusScanTest, ShortFirstAnswerIsAskedOnceMore) {
  threeModules();
  // The first module's answer arrives cut down to SOH "y" ETB ETX: no scan answer, so the link
  // asks again, and the scan knows that a module may have been lost.
  bool first = true;
  line.rewrite = [&first](const std::string& bytes) {
    if (!first || bytes.empty()) return bytes;
    first = false;
    return std::string(1, SOH) + "y" + ETB + ETX;
  };
  const ScanResult r = scan(false);
  const std::string query = frameModuleBody(kScanQuery);
  ASSERT_GE(line.sent.size(), 4u);
  EXPECT_EQ(line.sent[1], query);
  EXPECT_EQ(line.sent[2], query);
  EXPECT_EQ(line.sent[3], std::string(1, SOH) + "y2y2$" + "20417" + STX + ETB + ETX);
  EXPECT_EQ(r.modules, 2);
  EXPECT_EQ(tree.node(1).tag, "ORV2");
  EXPECT_TRUE(r.disturbed);
  EXPECT_EQ(r.information, RE(6));
}

// Answers that come after the time-out: each arrives while the next scan query waits, and a
// silence is asked once more, so no module is lost and none is counted twice. Late answers of
// their own length per module let one slip past the next query's time-out as well.
TEST_F(BusScanTest, LateAnswersAreAllFound) {
  threeModules();
  const std::vector<std::string> serials = {"10231", "20417", "10232"};
  for (const std::vector<int>& late :
       {std::vector<int>{1500, 1500, 1500}, std::vector<int>{2500, 2500, 2500},
        std::vector<int>{2500, 2600, 2700}}) {
    bus.clearFaults();
    for (std::size_t m = 0; m < serials.size(); ++m) {
      sim::Fault f;
      f.kind = sim::FaultKind::LateAnswer;
      f.serial = serials[m];
      f.ms = late[m];
      transport.addFault(f);
    }
    const ScanResult r = scan(false);
    EXPECT_EQ(r.modules, 3) << late[1];
    EXPECT_FALSE(r.disturbed) << late[1];
    EXPECT_EQ(r.information, "") << late[1];
    std::vector<std::string> found;
    for (int g : tree.children(1))
      for (int m : tree.children(g)) found.push_back(tree.node(m).text);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"10231", "10232", "20417"})) << late[1];
  }
}

struct DisturbedCase {
  const char* name;
  sim::Fault fault;
  int modules;  // found before the disturbance
};

void PrintTo(const DisturbedCase& c, std::ostream* os) {
  *os << c.name;
}

class DisturbedScan : public BusScanTest, public ::testing::WithParamInterface<DisturbedCase> {};

// A disturbed line is said to be one (text 6 and the link's error), never "No interface was
// found", and never a short list that passes for the whole bus.
TEST_P(DisturbedScan, SaysTheLineIsDisturbed) {
  const DisturbedCase& c = GetParam();
  threeModules();
  transport.addFault(c.fault);
  const ScanResult r = scan(false);
  EXPECT_TRUE(r.disturbed);
  EXPECT_EQ(r.information, RE(6));
  EXPECT_FALSE(r.lineError.empty());
  EXPECT_EQ(r.modules, c.modules);
}

sim::Fault fault(sim::FaultKind kind, const std::string& serial = {}, int ms = 0) {
  sim::Fault f;
  f.kind = kind;
  f.serial = serial;
  f.ms = ms;
  return f;
}

// The simulated modules answer the scan in installation order, one a query, so a repeated query
// takes the next module's answer: the one whose answers were spoilt is lost.
using sim::FaultKind;
INSTANTIATE_TEST_SUITE_P(
    Faults, DisturbedScan,
    ::testing::Values(DisturbedCase{"double", fault(FaultKind::TwoAnswers), 0},
                      DisturbedCase{"damaged", fault(FaultKind::DamagedChar), 0},
                      DisturbedCase{"cut", fault(FaultKind::NoTrailer), 0},
                      DisturbedCase{"busy", fault(FaultKind::BusyLine), 0},
                      DisturbedCase{"double_second", fault(FaultKind::TwoAnswers, "20417"), 2},
                      DisturbedCase{"damaged_last", fault(FaultKind::DamagedChar, "10232"), 2},
                      // The repeat comes while a later query waits, and is taken for its answer.
                      DisturbedCase{"repeated", fault(FaultKind::Repeated, "10231", 10), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BusScanTest, RecordOfAModuleOnTheBusShowsItAsPresent) {
  threeModules();
  writeFile("house.zar", "10232QVR637rest\r\n99999QVM147rest\r\n");
  writeFile("other.zar", "55555QVR637rest\r\n");
  const ScanResult r = scan(true);
  EXPECT_TRUE(r.unreadableFiles.empty());

  struct Case {
    std::string file;
    int picture;
    std::vector<std::pair<std::string, int>> records;  // serial, picture
  };
  for (const Case& c :
       {Case{"house", 33, {{"10232", 1}, {"99999", 12}}}, Case{"other", 35, {{"55555", 11}}}}) {
    const int file = tree.findKey(c.file + "file");
    ASSERT_NE(file, 0) << c.file;
    EXPECT_EQ(tree.node(file).picture, c.picture) << c.file;
    EXPECT_EQ(tree.node(file).selectedPicture, c.picture + 1) << c.file;
    EXPECT_EQ(tree.node(file).tag, "DSL" + std::to_string(c.records.size()));
    for (const auto& [serial, picture] : c.records) {
      int found = 0;
      for (int g : tree.children(file))
        for (int n : tree.children(g))
          if (tree.node(n).text == serial) found = n;
      ASSERT_NE(found, 0) << serial;
      EXPECT_EQ(tree.node(found).picture, picture) << serial;
    }
  }
}

// The ARCHIVE on its own, after a bus view made by hand.
class ArchiveTest : public BusScanTest {
 protected:
  int addBusModule(const std::string& serial, const std::string& tag) {
    if (!tree.valid(1)) tree.add(0, "ORV", "ORV", "ORV1", 31, 31);
    const int group = tree.findKey("QVR637") ? tree.findKey("QVR637")
                                             : tree.add(1, "QVR637", "QVR637", {}, 33, 34);
    return tree.add(group, {}, serial, tag, 1, 1);
  }
};

TEST_F(ArchiveTest, NodesOfAFile) {
  const std::string l1 = "10231QVR637;025\xf2";
  const std::string l2 = "60044QVM147122501";
  const std::string l3 = "10233QVR637;025";
  writeFile("house.zar", l1 + "\r\n\r\n" + l2 + "\r\n" + l3 + "\r\n");
  const ArchiveResult r = buildArchive(tree, folder);

  ASSERT_EQ(r.root, 1);
  const TreeNode& root = tree.node(1);
  EXPECT_EQ(root.key, "DIS");
  EXPECT_EQ(root.text, "ARCHIVE");
  EXPECT_EQ(root.tag, "OFF");
  EXPECT_EQ(root.picture, 32);
  EXPECT_EQ(root.selectedPicture, 32);
  EXPECT_EQ(root.colour, NodeColour::DarkRed);
  EXPECT_TRUE(root.bold);
  EXPECT_TRUE(root.sortedChildren);

  const int file = tree.findKey("housefile");
  ASSERT_NE(file, 0);
  EXPECT_EQ(tree.node(file).parent, 1);
  EXPECT_EQ(tree.node(file).text, "house");
  EXPECT_EQ(tree.node(file).tag, "DSL3");
  EXPECT_EQ(tree.node(file).picture, 35);
  EXPECT_EQ(tree.node(file).selectedPicture, 36);

  struct Group {
    std::string model;
    std::vector<std::pair<std::string, std::string>> records;  // serial, line
  };
  for (const Group& g :
       {Group{"QVR637", {{"10231", l1}, {"10233", l3}}}, Group{"QVM147", {{"60044", l2}}}}) {
    const int group = tree.findKey("house" + g.model);
    ASSERT_NE(group, 0) << g.model;
    const TreeNode& n = tree.node(group);
    EXPECT_EQ(n.parent, file);
    EXPECT_EQ(n.text, g.model);
    EXPECT_EQ(n.tag, "SLO");
    EXPECT_EQ(n.picture, 33);
    EXPECT_EQ(n.selectedPicture, 34);
    EXPECT_EQ(n.colour, NodeColour::Blue);
    EXPECT_TRUE(n.sortedChildren);
    const std::vector<int> records = tree.children(group);
    ASSERT_EQ(records.size(), g.records.size()) << g.model;
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(tree.node(records[i]).text, g.records[i].first);
      EXPECT_EQ(tree.node(records[i]).tag, "SOU" + g.records[i].second);
      EXPECT_TRUE(tree.node(records[i]).bold);
    }
  }
  // A record of type "M1" shows picture 12.
  EXPECT_EQ(tree.node(tree.children(tree.findKey("houseQVM147"))[0]).picture, 12);
}

TEST_F(ArchiveTest, OnlyANodeTaggedExactlyOnlCountsAsOnTheBus) {
  struct Case {
    std::string tag;
    int recordPicture;
    int filePicture;
  };
  writeFile("a.zar", "10231QVR637x\r\n");
  for (const Case& c : {Case{"ONL", 1, 33}, Case{"ONL10231QVR637;025", 11, 35}, Case{"ON1", 11, 35},
                        Case{"SOU", 11, 35}}) {
    tree.clear();
    addBusModule("10231", c.tag);
    buildArchive(tree, folder);
    const int file = tree.findKey("afile");
    ASSERT_NE(file, 0);
    EXPECT_EQ(tree.node(file).picture, c.filePicture) << c.tag;
    EXPECT_EQ(tree.node(tree.count()).picture, c.recordPicture) << c.tag;
  }
}

TEST_F(ArchiveTest, GroupWhoseKeyIsTakenStillGathersItsRecords) {
  // A file named ".zar" has an empty base name: its relay group's key would be "QVR637", which
  // the bus group holds already.
  addBusModule("10231", "ONL");
  writeFile(".zar", "20001QVR637x\r\n20003QVD174z\r\n20002QVR637y\r\n");
  buildArchive(tree, folder);
  const int busGroup = tree.findKey("QVR637");
  EXPECT_EQ(tree.node(busGroup).parent, 1);
  EXPECT_EQ(tree.childCount(busGroup), 1);
  const int file = tree.findKey("file");
  ASSERT_NE(file, 0);
  const std::vector<int> groups = tree.children(file);
  ASSERT_EQ(texts(groups), (std::vector<std::string>{"QVR637", "QVD174"}));
  EXPECT_EQ(tree.node(groups[0]).key, "");
  EXPECT_EQ(tree.node(groups[1]).key, "QVD174");
  EXPECT_EQ(texts(tree.children(groups[0])), (std::vector<std::string>{"20001", "20002"}));
  EXPECT_EQ(tree.node(file).tag, "DSL3");
}

TEST_F(ArchiveTest, EmptyFileHasNoChildren) {
  writeFile("empty.zar", "");
  buildArchive(tree, folder);
  const int file = tree.findKey("emptyfile");
  ASSERT_NE(file, 0);
  EXPECT_EQ(tree.node(file).tag, "DSL0");
  EXPECT_EQ(tree.childCount(file), 0);
}

TEST_F(ArchiveTest, FilesInNameOrderWhateverTheCase) {
  for (const std::string name : {"b.zar", "C.ZAR", "a.Zar", "notes.txt", "zar", ".zarx"})
    writeFile(name, "");
  const ArchiveResult r = buildArchive(tree, folder);
  std::vector<std::string> inOrder;
  for (int i = r.root + 1; i <= tree.count(); ++i) inOrder.push_back(tree.node(i).text);
  EXPECT_EQ(inOrder, (std::vector<std::string>{"a", "b", "C"}));
}

TEST_F(ArchiveTest, UnreadableFileIsListedAndReported) {
  fs::create_directory(folder / "broken.zar");
  writeFile("good.zar", "10231QVR637x\r\n");
  const ArchiveResult r = buildArchive(tree, folder);
  const int broken = tree.findKey("brokenfile");
  ASSERT_NE(broken, 0);
  EXPECT_EQ(tree.node(broken).tag, "DSL0");
  EXPECT_EQ(tree.childCount(broken), 0);
  EXPECT_EQ(tree.node(tree.findKey("goodfile")).tag, "DSL1");
  ASSERT_EQ(r.unreadableFiles.size(), 1u);
  EXPECT_EQ(r.unreadableFiles[0].name, "broken.zar");
  EXPECT_FALSE(r.unreadableFiles[0].error.empty());
  EXPECT_TRUE(r.listingError.empty());
}

// Lines without a known model are left out of the listing with one notice for the file; a file
// of nothing else (noise, text, UTF-16) is reported as not read; empty lines stay modules never
// read.
TEST_F(ArchiveTest, LinesOfNoKnownModelAreLeftOutWithOneNotice) {
  writeFile("mixed.zar", "10231QVR637x\r\nsome text\r\n\xff\xfe\x01\r\n\r\n20001QVD174y\r\n");
  std::mt19937 random(5);
  std::string noise(1 << 16, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  writeFile("noise.zar", noise);
  writeFile("blank.zar", "\r\n\r\n");
  const ArchiveResult r = buildArchive(tree, folder);
  EXPECT_EQ(tree.node(tree.findKey("mixedfile")).tag, "DSL2");
  ASSERT_EQ(r.skippedLines.size(), 1u);
  EXPECT_EQ(r.skippedLines[0].find("mixed.zar: 2 lines skipped (line 2: "), 0u)
      << r.skippedLines[0];
  EXPECT_EQ(tree.node(tree.findKey("blankfile")).tag, "DSL0");
  ASSERT_EQ(r.unreadableFiles.size(), 1u);
  EXPECT_EQ(r.unreadableFiles[0].name, "noise.zar");
  EXPECT_NE(r.unreadableFiles[0].error.find("no module record"), std::string::npos)
      << r.unreadableFiles[0].error;
  EXPECT_EQ(tree.childCount(tree.findKey("noisefile")), 0);
}

// A FIFO, a link to a device that never ends and a file too large for a configuration file are
// listed as unreadable with their reason; none is opened, so the scan never blocks on them.
TEST_F(ArchiveTest, WhatIsNoConfigurationFileIsReportedNotRead) {
  ASSERT_EQ(::mkfifo((folder / "pipe.zar").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "zero.zar");
  writeFile("huge.zar", "10231QVR637x\r\n");
  fs::resize_file(folder / "huge.zar", kMaxZarFileBytes + 1);
  writeFile("good.zar", "10231QVR637x\r\n");
  const ArchiveResult r = buildArchive(tree, folder);
  EXPECT_EQ(tree.node(tree.findKey("goodfile")).tag, "DSL1");
  std::vector<std::string> names;
  for (const UnreadableFile& f : r.unreadableFiles) {
    names.push_back(f.name);
    EXPECT_FALSE(f.error.empty()) << f.name;
    EXPECT_EQ(tree.node(tree.findKey(f.name.substr(0, f.name.size() - 4) + "file")).tag, "DSL0");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"huge.zar", "pipe.zar", "zero.zar"}));
}

TEST_F(ArchiveTest, MissingFolderGivesAnEmptyArchiveAndTheReason) {
  const ArchiveResult r = buildArchive(tree, folder / "gone");
  EXPECT_EQ(tree.count(), 1);
  EXPECT_EQ(tree.node(r.root).text, "ARCHIVE");
  EXPECT_FALSE(r.listingError.empty());
}

}  // namespace
}  // namespace orv
