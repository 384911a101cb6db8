// The light view's scene file: any bytes read as a floor picture and whole light records, and
// the scene writes back as bytes that read as the same scene again, and the file of those bytes
// reads as they do (or is refused for its size); the channel list of the view is made from the
// records of the tree without a fault.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzCheck.h"
#include "visualisation/LightScene.h"

namespace orv::fuzz {

int sceneFileOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "scene file";
  const std::string text = bytes(data, size);
  const Scene scene = parseSceneFile(text);
  check(scene.picture.size() <= text.size(), kName, "a picture path longer than the file");
  check(scene.lights.size() * kSceneRecordBytes <= text.size(), kName,
        "more lights than the file holds");
  const std::string written = sceneFileBytes(scene);
  check(written.size() == kSceneHeaderBytes + scene.lights.size() * kSceneRecordBytes, kName,
        "written scene not of header and whole records");
  const Scene again = parseSceneFile(written);
  check(again.picture == scene.picture && again.lights.size() == scene.lights.size(), kName,
        "the written scene reads otherwise");
  // Compared as bytes: a light's numbers may be NaN, which never equals itself.
  check(sceneFileBytes(again) == written, kName, "the written scene does not write back");
  for (const SceneLight& light : scene.lights) light.channelId();

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("orv-fuzz-scene-" + std::to_string(::getpid()));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  std::string error;
  const auto read = readSceneFile(file, &error);
  std::filesystem::remove(file);
  if (text.size() > kMaxSceneFileBytes) {
    check(!read && !error.empty(), kName, "a scene file above the limit was read");
  } else {
    check(read && sceneFileBytes(*read) == sceneFileBytes(scene), kName,
          "the file reads otherwise than its bytes");
  }
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(sceneFileOne)
