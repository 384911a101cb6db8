/*
 * Turns the device tree into the light view's channel list, packs and unpacks the scene file of
 * placed lights, and converts between view pixels and room coordinates. The IDs channelList gives
 * are what SceneLight::id keeps as three characters and what findChannel looks up. The scene file
 * is a 180-byte header holding the picture path line, then 45-byte records whose floats are stored
 * byte by byte, low byte first.
 */
#include "visualisation/LightScene.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "records/DeviceRecord.h"
#include "records/ZarFile.h"
#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"

namespace orv {
namespace {

// The scene's mode letter of a module's channels; ' ' for a module the scene does not poll.
char modeOf(const DeviceRecord& record) {
  switch (familyTraits(record.model()).poll) {
    case StatePoll::Relay:
      return 'R';
    case StatePoll::Level:
      return 'D';
    case StatePoll::None:
      break;
  }
  return ' ';
}

bool listedNode(const DeviceTree& tree, int index) {
  const TreeNode& node = tree.node(index);
  if (!isModule(nodeKindOf(node.tag))) return false;
  const int parent = node.parent;
  if (!tree.valid(parent)) return false;
  const int grandparent = tree.node(parent).parent;
  // Only a module three levels down is listed: its grandparent must be a root, with parent 0.
  return tree.valid(grandparent) && tree.node(grandparent).parent == 0;
}

void putFloat(std::string& out, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // Low byte first on any machine, so the file reads the same on every platform.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

float getFloat(const std::string& in, std::size_t at) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return std::bit_cast<float>(bits);
}

}  // namespace

bool presentOnBus(int icon) {
  return icon >= 1 && icon <= 5;
}

std::vector<ChannelEntry> channelList(const DeviceTree& tree) {
  std::vector<ChannelEntry> list;
  // Walking backwards gives the channels of the tree's last module the lowest IDs.
  for (int index = tree.count(); index >= 1; --index) {
    if (!listedNode(tree, index)) continue;
    const TreeNode& node = tree.node(index);
    const DeviceRecord record(node.record());
    const char mode = modeOf(record);
    if (mode == ' ') continue;
    const int channels = record.channelDigit();
    for (int n = 1; n <= channels; ++n) {
      ChannelEntry e;
      e.id = static_cast<int>(list.size()) + 1;
      e.mode = mode;
      // The bank is kept as a character: '2' gives bank 2.
      e.bank = record.bank().digit - '0';
      e.address = std::max(record.address(n).value, 0);
      e.name = record.name(n);
      e.icon = node.picture;
      list.push_back(std::move(e));
    }
  }
  return list;
}

ChannelEntry* findChannel(std::vector<ChannelEntry>& list, int id) {
  for (ChannelEntry& e : list)
    if (e.id == id) return &e;
  return nullptr;
}

int SceneLight::channelId() const {
  int v = 0;
  bool any = false;
  // Every digit counts wherever it stands: " 1 2" reads 12; no digit at all gives 0.
  for (char c : id) {
    if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      any = true;
    }
  }
  return any ? v : 0;
}

void SceneLight::setChannelId(int value) {
  std::string text = std::to_string(value);
  // Padded with blanks or cut to three characters: 7 gives "7  ", 1234 gives "123".
  text.resize(3, ' ');
  std::copy_n(text.begin(), 3, id.begin());
}

std::string sceneFileBytes(const Scene& scene) {
  std::string out = scene.picture.substr(0, kScenePathLimit) + "\r\n";
  // Cutting the path to 178 bytes keeps room for CR LF; the header's remaining bytes are zeros.
  out.resize(kSceneHeaderBytes, '\0');
  for (const SceneLight& l : scene.lights) {
    std::string r(l.id.begin(), l.id.end());
    for (std::uint8_t c : l.colour) r += static_cast<char>(c);
    putFloat(r, l.intensity);
    putFloat(r, l.x);
    putFloat(r, l.y);
    putFloat(r, l.z);
    r += static_cast<char>(l.type);
    // 3 id, 3 colour, 16 float and 1 type bytes make 23, padded with zeros to 45.
    r.resize(kSceneRecordBytes, '\0');
    out += r;
  }
  return out;
}

Scene parseSceneFile(const std::string& bytes) {
  Scene scene;
  // The path line ends at its line end or at the header's zero padding, and holds no more than
  // the header has room for: a damaged header gives the path that is written back.
  const std::size_t lineEnd = bytes.find_first_of(std::string("\r\n\0", 3));
  const std::string line = bytes.substr(0, std::min(lineEnd, kScenePathLimit));
  scene.picture = line.substr(0, line.find(','));
  // A 250-byte file holds one record: the next would end at byte 270.
  for (std::size_t at = kSceneHeaderBytes; at + kSceneRecordBytes <= bytes.size();
       at += kSceneRecordBytes) {
    SceneLight l;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 3, l.id.begin());
    for (int c = 0; c < 3; ++c) l.colour[c] = static_cast<std::uint8_t>(bytes[at + 3 + c]);
    l.intensity = getFloat(bytes, at + 6);
    l.x = getFloat(bytes, at + 10);
    l.y = getFloat(bytes, at + 14);
    l.z = getFloat(bytes, at + 18);
    l.type = static_cast<std::uint8_t>(bytes[at + 22]);
    scene.lights.push_back(l);
  }
  return scene;
}

std::string writeSceneFile(const std::filesystem::path& path, const Scene& scene) {
  return writeFileAtomically(path, sceneFileBytes(scene)).error;
}

std::optional<Scene> readSceneFile(const std::filesystem::path& path, std::string* error) {
  BoundedRead file = readBoundedFile(path, kMaxSceneFileBytes, "scene file");
  if (!file.ok) {
    if (error) *error = std::move(file.error);
    return std::nullopt;
  }
  return parseSceneFile(file.bytes);
}

RoomPoint viewToRoom(const ViewGeometry& g, double x, double y, double z) {
  // Depth over width: camZ -1000, width 500 and z 0 give scale 2, so the view's centre is (camX,
  // camY) and each pixel is 2 room units.
  const double scale = (z - g.camZ) / g.width;
  return {(x - g.width / 2) * scale + g.camX, (g.height / 2 - y) * scale + g.camY};
}

ViewPoint roomToView(const ViewGeometry& g, double x, double y, double z) {
  const double depth = z - g.camZ;
  // The inverse of viewToRoom: the same depth divides where the other multiplies.
  return {g.width / 2 + g.width * (x - g.camX) / depth,
          g.height / 2 - g.width * (y - g.camY) / depth};
}

Attenuation attenuationFromBars(int constantBar, int linearBar, int quadraticBar) {
  // Bars 1, 50 and 200 give 1 + 0.5d + 0.02d².
  return {static_cast<double>(constantBar), linearBar / 100.0, quadraticBar / 10000.0};
}

ConeAngles coneAngles(int umbra0, int umbra1) {
  // The first angle is umbra0 in tenths, the second umbra1 per cent of it: 300 and 50 give 30 and
  // 15.
  return {umbra0 / 10.0, umbra1 * umbra0 / 1000.0};
}

RendererLight rendererLightOf(int type) {
  // The types of the old renderer: 0 and 1 point lights, 2 and 3 spots, 4 to 6 directional
  // (parallel) lights.
  if (type == 2 || type == 3) return RendererLight::Spot;
  // Every type from 4 up is directional; 0, 1 and negative types are points.
  if (type >= 4) return RendererLight::Directional;
  return RendererLight::Point;
}

Direction roomTilt(int elapsedMs, bool awayFromView) {
  const int e = std::clamp(elapsedMs, 0, 1000);
  // Turning away goes from upright (e = 0) to turned; turning back the other way round.
  const double t = (awayFromView ? e : 1000 - e) / 628.0;
  return {0, std::sin(t), std::cos(t)};
}

}  // namespace orv
