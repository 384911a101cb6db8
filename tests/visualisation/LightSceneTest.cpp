/*
 * Tests the scene file and the light-view helpers: writing and reading scene files made of a fixed
 * header and fixed-size light records, parsing headers that are odd or cut short, and refusing
 * whatever under the scene file's name is not a regular file of a scene's size. Further tests
 * cover the conversion between view and room points, attenuation and cone values from bar
 * settings, renderer light types, the room tilt, and the channel list built from a device tree.
 * Lights come from the `light` helper and trees from `DemoTree`, so each expected value can be
 * traced back to the arguments given there.
 */
#include "visualisation/LightScene.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "records/DeviceRecord.h"
#include "scan/BusScan.h"
#include "support/DemoRecords.h"
#include "tree/DeviceTree.h"

namespace orv {
namespace {

// Builds a light whose colour is derived from one byte as r, r+1, r+2, so every channel of the
// colour is distinct; r = 10 gives 10, 11, 12, the bytes the layout test expects at record offsets
// 3 to 5. The additions wrap in std::uint8_t for r above 253.
SceneLight light(int id, std::uint8_t r, float intensity, float x, float y, float z,
                 std::uint8_t type) {
  SceneLight l;
  l.setChannelId(id);
  l.colour = {r, static_cast<std::uint8_t>(r + 1), static_cast<std::uint8_t>(r + 2)};
  l.intensity = intensity;
  l.x = x;
  l.y = y;
  l.z = z;
  l.type = type;
  return l;
}

// Each test gets a fresh temporary folder that QTemporaryDir deletes afterwards, so a scene file
// or whatever a test creates under the scene file's name never reaches the next test.
class SceneFile : public ::testing::Test {
 protected:
  std::filesystem::path path() const {
    return std::filesystem::path(folder.path().toStdString()) / kSceneFileName;
  }
  QTemporaryDir folder;
};

TEST_F(SceneFile, ThreeLightsRoundTrip) {
  Scene scene;
  scene.picture = "C:\\pictures\\floor.bmp";
  // The ids have one, two and three digits, which fills the record's three-character id field in
  // every way; negative, fractional and large coordinates check that the floats come back bit for
  // bit.
  scene.lights = {light(1, 50, 0.0099f, -12.5f, 30.25f, -50, 0),
                  light(12, 200, 0.008f, 100, -7, -120.5f, 3),
                  light(123, 0, 0, 0.125f, 1e3f, 20, 6)};
  ASSERT_EQ(writeSceneFile(path(), scene), "");

  // A 180-byte header plus 45 bytes per light: 180 + 3 × 45 = 315 bytes.
  EXPECT_EQ(std::filesystem::file_size(path()), 180u + 3 * 45u);
  const auto back = readSceneFile(path());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->picture, scene.picture);
  // Whole-vector equality, so the order, the colours, every float and the type must all survive
  // the round trip.
  EXPECT_EQ(back->lights, scene.lights);
  EXPECT_EQ(back->lights[1].channelId(), 12);
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path().toStdString()),
                          std::filesystem::directory_iterator()),
            1);
}

// Fixes the byte layout of one record against an empty picture path.
TEST_F(SceneFile, RecordLayoutIsLittleEndianWithReservedZeros) {
  Scene scene;
  scene.lights = {light(7, 10, 1.0f, 2.0f, -1.0f, 0.5f, 2)};
  const std::string bytes = sceneFileBytes(scene);
  // 180 + 45 = 225.
  ASSERT_EQ(bytes.size(), 225u);
  EXPECT_EQ(bytes.substr(0, 2), "\r\n");
  // With no picture path, the header is CR LF followed by 178 zero bytes.
  EXPECT_EQ(bytes.substr(2, 178), std::string(178, '\0'));
  const std::string r = bytes.substr(180);
  // The id is written left-aligned in three characters and padded with spaces.
  EXPECT_EQ(r.substr(0, 3), "7  ");
  EXPECT_EQ(r.substr(3, 3), "\x0a\x0b\x0c");
  // Intensity, x, y and z follow as four-byte floats at record offsets 6, 10, 14 and 18.
  EXPECT_EQ(r.substr(6, 4), std::string("\x00\x00\x80\x3f", 4));   // 1.0f
  EXPECT_EQ(r.substr(10, 4), std::string("\x00\x00\x00\x40", 4));  // 2.0f
  EXPECT_EQ(r.substr(14, 4), std::string("\x00\x00\x80\xbf", 4));  // -1.0f
  EXPECT_EQ(r.substr(18, 4), std::string("\x00\x00\x00\x3f", 4));  // 0.5f
  // The type byte sits at offset 22, and the record is padded with zeros up to its 45 bytes.
  EXPECT_EQ(r[22], 2);
  EXPECT_EQ(r.substr(23), std::string(22, '\0'));
}

// Only the text before the first comma of the header's first line is taken as the picture.
TEST_F(SceneFile, PicturePathIsTheFirstItemOfTheFirstLine) {
  Scene scene;
  scene.picture = "floor.jpg,extra";
  scene.lights = {light(2, 1, 0.5f, 1, 2, 3, 1)};
  const Scene back = parseSceneFile(sceneFileBytes(scene));
  EXPECT_EQ(back.picture, "floor.jpg");
  EXPECT_EQ(back.lights.size(), 1u);
  // A path too long for the header is cut; the records stay where they belong.
  scene.picture = std::string(300, 'p');
  const std::string bytes = sceneFileBytes(scene);
  // A 300-character path still gives 180 + 45 bytes, because the header is cut to its fixed size.
  EXPECT_EQ(bytes.size(), 225u);
  EXPECT_EQ(parseSceneFile(bytes).lights, scene.lights);
  // A trailing piece shorter than a record is no light.
  EXPECT_EQ(parseSceneFile(bytes + "abc").lights.size(), 1u);
}

// Each header has no CR LF. The first stops its path at the zero padding even though a stray byte
// follows later; the second is 180 characters of text, of which only 178 are kept, the room a
// header line has beside its line end.
TEST_F(SceneFile, AHeaderWithoutItsLineEndGivesThePathThatWritesBack) {
  struct Case {
    std::string header;
    std::string picture;
  };
  const Case cases[] = {
      // The path, then the zero padding with a stray byte in it, no line end.
      {"C:\\Q" + std::string(16, '\0') + "\x08" + std::string(159, '\0'), "C:\\Q"},
      // A header of text only: no more than the header's line holds.
      {std::string(180, 'p'), std::string(178, 'p')},
  };
  for (const Case& c : cases) {
    // Takes the records from a generated file after its 180-byte header, so only the header
    // differs between cases.
    const std::string bytes =
        c.header + sceneFileBytes(Scene{"", {light(2, 1, 0.5f, 1, 2, 3, 1)}}).substr(180);
    const Scene read = parseSceneFile(bytes);
    EXPECT_EQ(read.picture, c.picture);
    EXPECT_EQ(read.lights.size(), 1u);
    // Whatever path was read must come back unchanged when it is written and read again.
    EXPECT_EQ(parseSceneFile(sceneFileBytes(read)).picture, read.picture);
  }
}

// A missing file gives an empty result, and the error text names the scene file.
TEST_F(SceneFile, AMissingFileReadsNothing) {
  EXPECT_FALSE(readSceneFile(path()));
  std::string error;
  EXPECT_FALSE(readSceneFile(path(), &error));
  EXPECT_NE(error.find(kSceneFileName), std::string::npos) << error;
}

// Whatever stands under the scene file's name is read only when it is a regular file of a
// scene's size: a FIFO is not waited on, a device or a huge file is not read at all.
TEST_F(SceneFile, OnlyARegularFileOfASceneSizeIsRead) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* error;
  } cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
      {"200 MB",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << sceneFileBytes(Scene{"floor.bmp", {}});
         // 200u << 20 is 209,715,200 bytes.
         fs::resize_file(p, 200u << 20);  // sparse: no room taken on the disk
       },
       "larger than 1 MiB, so no scene file"},
  };
  for (const auto& c : cases) {
    fs::remove_all(path());
    c.make(path());
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    // Reading runs on its own thread, so an open that blocks on the FIFO cannot hang the test run.
    auto reading = std::async(std::launch::async, [&] { return readSceneFile(path(), &error); });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << c.what << ": the reading blocks";
      std::ofstream{path()};  // a writer that closes at once ends the blocked read
    }
    EXPECT_FALSE(reading.get()) << c.what;
    // Less than one second, not only less than the five-second wait, so the read must refuse at
    // once instead of reading first.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
    // The error must begin with the path and ": ".
    EXPECT_EQ(error.find(path().string() + ": "), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  // A scene of the largest size is read.
  fs::remove_all(path());
  Scene full;
  // Integer division gives the largest whole number of records that fits under the size limit
  // beside the header.
  full.lights.assign((kMaxSceneFileBytes - kSceneHeaderBytes) / kSceneRecordBytes,
                     light(1, 2, 0.5f, 1, 2, 3, 0));
  ASSERT_EQ(writeSceneFile(path(), full), "");
  const auto back = readSceneFile(path());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lights.size(), full.lights.size());
}

// Every case agrees with room = (view − half size) × (height − camera z) / width plus the offsets,
// with y flipped. For the second case: (800 − 400) × (−50 + 1000) / 800 = 475.
TEST(ViewConversion, ViewAndRoomPointsCorrespond) {
  struct Case {
    ViewGeometry g;
    double x, y, z;  // view point and height
    double roomX, roomY;
  };
  const Case cases[] = {
      {{800, 600, 0, 0, -1000}, 400, 300, -50, 0, 0},
      {{800, 600, 0, 0, -1000}, 800, 300, -50, 475, 0},
      {{800, 600, 0, 0, -1000}, 0, 0, -50, -475, 356.25},
      {{800, 600, 10, -20, -500}, 600, 100, 0, 135, 105},
      {{1000, 1000, 0, 0, -100}, 0, 1000, 20, -60, -60},
  };
  for (const Case& c : cases) {
    const RoomPoint r = viewToRoom(c.g, c.x, c.y, c.z);
    EXPECT_NEAR(r.x, c.roomX, 1e-9) << c.x << "," << c.y;
    EXPECT_NEAR(r.y, c.roomY, 1e-9) << c.x << "," << c.y;
    // The inverse must lead back to the view point.
    const ViewPoint v = roomToView(c.g, r.x, r.y, c.z);
    EXPECT_NEAR(v.x, c.x, 1e-9);
    EXPECT_NEAR(v.y, c.y, 1e-9);
  }
}

TEST(LightTuning, BarsGiveAttenuationConesAndRendererTypes) {
  // Linear is 50 / 100 and quadratic is −200 / 10000, so at(10) = 1 + 0.5 × 10 − 0.02 × 100 = 4.
  const Attenuation a = attenuationFromBars(1, 50, -200);
  EXPECT_DOUBLE_EQ(a.linear, 0.5);
  EXPECT_DOUBLE_EQ(a.quadratic, -0.02);
  EXPECT_DOUBLE_EQ(a.at(10), 1 + 5 - 2);
  const ConeAngles c = coneAngles(10, 50);
  EXPECT_DOUBLE_EQ(c.first, 1.0);
  EXPECT_DOUBLE_EQ(c.second, 0.5);
  // The types map to the renderer in pairs (Point, Spot, Directional), and the last type is also
  // Directional.
  const RendererLight types[kLightTypes] = {RendererLight::Point,       RendererLight::Point,
                                            RendererLight::Spot,        RendererLight::Spot,
                                            RendererLight::Directional, RendererLight::Directional,
                                            RendererLight::Directional};
  for (int t = 0; t < kLightTypes; ++t) EXPECT_EQ(rendererLightOf(t), types[t]) << t;
}

TEST(RoomTilt, TurnsAwayAndBackOverOneSecond) {
  // At time 0 the tilt is 0, so the room faces straight along z.
  EXPECT_NEAR(roomTilt(0, true).z, 1, 1e-12);
  EXPECT_NEAR(roomTilt(0, true).y, 0, 1e-12);
  EXPECT_NEAR(roomTilt(1000, true).y, std::sin(1000 / 628.0), 1e-12);
  // Without tilting, z stays 1 at any time.
  EXPECT_NEAR(roomTilt(1000, false).z, 1, 1e-12);
  EXPECT_NEAR(roomTilt(5000, false).z, 1, 1e-12);
}

// A tree as the scan builds it: the bus root, model groups, modules (picture 1 to 5 on the
// bus), and an on-line file whose record has no module (an off-line picture).
struct DemoTree {
  // add takes the parent's handle first and 0 for the top. The numbers at the end are pictures: 1,
  // 2 and 5 for the bus modules and 14 for the module in the file.
  DemoTree() {
    const int root = tree.add(0, kBusRootKey, "ORV", "ORV3", 0);
    const int relays = tree.add(root, "QVR637", "QVR637", "", 0);
    tree.add(relays, test::demo::kRelay, test::demo::kRelay,
             "ONL" + test::demoRecord(test::demo::kRelay), 1);
    const int dimmers = tree.add(root, "QVD259", "QVD259", "", 0);
    tree.add(dimmers, test::demo::kDimmer2, test::demo::kDimmer2,
             "ONL" + test::demoRecord(test::demo::kDimmer2), 2);
    const int units = tree.add(root, "QVE154", "QVE154", "", 0);
    tree.add(units, test::demo::kUnit, test::demo::kUnit,
             "ONL" + test::demoRecord(test::demo::kUnit), 5);
    // The file is added last, under 0 beside the bus root, so its dimmer is the last node.
    const int file = tree.add(0, "file", "house.zar", "QVO1", 0);
    const int group = tree.add(file, "fQVD174", "QVD174", "SLO1", 0);
    tree.add(group, "f" + test::demo::kDimmer, test::demo::kDimmer,
             "SOU" + test::demoRecord(test::demo::kDimmer), 14);
  }
  DeviceTree tree;
};

TEST(ChannelList, ListsRelayAndDimmerChannelsFromTheLastNode) {
  const DemoTree demo;
  const auto list = channelList(demo.tree);
  // One channel from the file's dimmer, two from the two-channel dimmer and six from the relay.
  ASSERT_EQ(list.size(), 1u + 2u + 6u);
  // The file's dimmer first (the last node), then the two-channel dimmer, then the relays.
  EXPECT_EQ(list[0].mode, 'D');
  EXPECT_EQ(list[0].icon, 14);
  // Picture 14 is not one of those counted as on the bus.
  EXPECT_FALSE(presentOnBus(list[0].icon));
  EXPECT_EQ(list[1].mode, 'D');
  EXPECT_EQ(list[1].bank, 1);
  EXPECT_EQ(list[1].address, DeviceRecord(test::demoRecord(test::demo::kDimmer2)).address(1).value);
  // The two channels of the dimmer take consecutive addresses.
  EXPECT_EQ(list[2].address, list[1].address + 1);
  EXPECT_EQ(list[3].mode, 'R');
  EXPECT_EQ(list[3].bank, 0);
  EXPECT_EQ(list[3].address, 1);
  EXPECT_EQ(list[8].address, 6);
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Ids are positions from 1, and every entry starts with "." as its parameter.
    EXPECT_EQ(list[i].id, static_cast<int>(i) + 1);
    EXPECT_EQ(list[i].param, ".");
  }
  const DeviceRecord relay(test::demoRecord(test::demo::kRelay));
  const DeviceRecord dimmer(test::demoRecord(test::demo::kDimmer2));
  EXPECT_EQ(list[3].name, relay.name(1));
  EXPECT_EQ(list[8].name, relay.name(6));
  EXPECT_EQ(list[2].name, dimmer.name(2));
  EXPECT_FALSE(list[3].name.empty());
  // Names carry no trailing padding.
  EXPECT_NE(list[3].name.back(), ' ');
}

// A bus root with no modules under it gives no channels.
TEST(ChannelList, NoModulesGiveAnEmptyList) {
  DeviceTree tree;
  tree.add(0, kBusRootKey, "ORV", "ORV0", 0);
  EXPECT_TRUE(channelList(tree).empty());
}

}  // namespace
}  // namespace orv
