#include "records/ModuleCodec.h"

#include "records/ModuleValues.h"
#include "records/RecordLayout.h"

namespace orv {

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

}  // namespace orv
