#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class DeviceTree;

// What the light view knows: the channels it is fed from the tree, the placed lights, the
// scene file they are kept in, and the conversions between the view and the room.

inline constexpr const char* kSceneFileName = "POKUS.scn";
inline constexpr const char* kFloorPictureName = "temp.bmp";
inline constexpr const char* kRendererMissingText = "Vizualization not included";
inline constexpr const char* kViewCaption = "Vizualizace";

// A channel of the list `Lis`.
struct ChannelEntry {
  int id = 0;               // "ID": running number from 1
  char mode = ' ';          // "M.": 'R' relay, 'D' dimmer family and amplifier
  int bank = 0;             // "B."
  int address = 0;          // "Adr."
  std::string name;         // "Name", trailing blanks removed
  std::string param = ".";  // "Param": the last known state, "." for none yet
  int icon = 0;             // the module node's picture; 1 to 5 while the module is on the bus
};

// The off-line raise of an icon: an entry whose channel stopped answering leaves the polling.
inline constexpr int kSilentIconRaise = 9;
// Pictures 1 to 5 mean the module is present on the bus.
bool presentOnBus(int icon);

// Every channel of every module of the bus view or of the on-line file, walking the tree from
// its last node to its first. Modules other than relays, the dimmer family and the amplifier
// have no light to show and are left out.
std::vector<ChannelEntry> channelList(const DeviceTree& tree);
// The entry with the ID, nullptr when none.
ChannelEntry* findChannel(std::vector<ChannelEntry>& list, int id);

// A placed light.
struct SceneLight {
  std::array<char, 3> id{{' ', ' ', ' '}};  // the channel entry's "ID" as 3 characters
  std::array<std::uint8_t, 3> colour{{50, 50, 40}};
  float intensity = 0.0099f;  // level / 10000
  float x = 0, y = 0;
  float z = -50;
  std::uint8_t type = 0;  // the renderer light type 0 to 6

  int channelId() const;
  void setChannelId(int id);
  bool operator==(const SceneLight&) const = default;
};

// The scene file: the floor picture's path as a text line with CR LF (shorter than 180 bytes),
// then light k as the 45-byte record k + 4 (byte offset (k + 3) x 45), little-endian.
inline constexpr std::size_t kSceneRecordBytes = 45;
inline constexpr std::size_t kSceneHeaderBytes = 4 * kSceneRecordBytes;  // 180
inline constexpr std::size_t kScenePathLimit = kSceneHeaderBytes - 2;

struct Scene {
  std::string picture;  // the floor picture's path, empty for none
  std::vector<SceneLight> lights;
};

// The bytes of a scene file; a picture path too long for its line is cut.
std::string sceneFileBytes(const Scene& scene);
// The scene in the bytes: the first item of the first line (up to a comma or the line's end)
// and every whole record from number 5.
Scene parseSceneFile(const std::string& bytes);
// Writes the scene atomically (a temporary file renamed over the old one). Empty on success,
// else why it failed.
std::string writeSceneFile(const std::filesystem::path& path, const Scene& scene);
// The scene file is read whole, and only a regular file up to this size: 1 MiB holds some
// 23,000 lights, far more than a room's channels; anything larger is no scene file.
inline constexpr std::uintmax_t kMaxSceneFileBytes = std::uintmax_t{1} << 20;
// Reads the scene file; nothing (and why, naming the file) when it is missing, no regular file
// or larger than kMaxSceneFileBytes. Never waits on what stands at the path.
std::optional<Scene> readSceneFile(const std::filesystem::path& path, std::string* error = nullptr);

// The camera and the view: the camera looks along +Z from (camX, camY, camZ); the view is
// width x height pixels.
struct ViewGeometry {
  double width = 1, height = 1;
  double camX = 0, camY = 0, camZ = -1000;
};
struct RoomPoint {
  double x = 0, y = 0;
};
struct ViewPoint {
  double x = 0, y = 0;
};
// The room point under a view point at height z, and back (both scaled by the view's width).
RoomPoint viewToRoom(const ViewGeometry& g, double x, double y, double z);
ViewPoint roomToView(const ViewGeometry& g, double x, double y, double z);

// Ranges of the window's bars.
inline constexpr int kDistanceMin = -1000, kDistanceMax = -100, kDistanceDefault = -1000;
inline constexpr int kHeightTop = 20, kHeightBottom = -500, kHeightDefault = -20;
inline constexpr int kAmbientDefault = 40;
inline constexpr int kAttenuationMin = -500, kAttenuationMax = 500;
inline constexpr int kLightTypes = 7;

// Attenuation of the tuning bars: constant, linear / 100, quadratic / 10000.
struct Attenuation {
  double constant = 1, linear = 0, quadratic = 0;
  double at(double d) const { return constant + linear * d + quadratic * d * d; }
};
Attenuation attenuationFromBars(int constantBar, int linearBar, int quadraticBar);
// The two cone angles from `SpotUmbra(0)` and `SpotUmbra(1)`.
struct ConeAngles {
  double first = 0, second = 0;
};
ConeAngles coneAngles(int umbra0, int umbra1);

// The renderer's own light kinds and how light types 0 to 6 map onto them.
enum class RendererLight { Point, Spot, Directional };
RendererLight rendererLightOf(int type);

// The room tilt: after e milliseconds (0 to 1000) of turning the room away (or back into view)
// the room's direction vector (0, ±sin(e/628), cos(e/628)).
struct Direction {
  double x = 0, y = 0, z = 1;
};
Direction roomTilt(int elapsedMs, bool awayFromView);

}  // namespace orv
