/*
 * Finds a model family's codec and routes record work to it: by block kind, the first registered
 * codec that handles the kind wins; by name, the traits row's kind is used; unit settings come
 * from that codec, else nullptr.
 */
#include "records/ModuleCodec.h"

#include "records/ModuleValues.h"
#include "records/RecordLayout.h"

namespace orv {

// A transfer is the download of everything the record decodes to.
std::vector<std::string> ModuleCodec::transferWrites(const std::string& record) const {
  return downloadWrites(decodeRecord(record));
}

const ModuleCodec* moduleCodecFor(BlockKind kind) {
  for (const ModuleCodec* codec : moduleCodecs())
    if (codec->handles(kind)) return codec;
  return nullptr;
}

const ModuleCodec* moduleCodecFor(std::string_view model) {
  return moduleCodecFor(modelTraits(model.substr(0, kModelWidth)).blockKind);
}

const UnitSettings* unitSettingsOf(const ModuleEditorValues& values) {
  const ModuleCodec* codec = moduleCodecFor(values.model);
  return codec ? codec->unitSettings(values) : nullptr;
}

UnitSettings* unitSettingsToFill(ModuleEditorValues& values, std::string_view model) {
  const ModuleCodec* codec = moduleCodecFor(values.model);
  // When the values' own model finds no codec, the caller's model name picks one.
  if (!codec) codec = moduleCodecFor(model);
  return codec ? codec->unitSettingsToFill(values) : nullptr;
}

}  // namespace orv
