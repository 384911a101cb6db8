// The codec of every model family: the core's decoding, rebuild, download and transfer ask
// this list. A new family is one line here (and its panel one line in the shell's list).
#include "controlunit/UnitCodec.h"
#include "infrared/IrCodec.h"
#include "records/ChannelCodecs.h"
#include "records/ModuleCodec.h"

namespace orv {

const std::vector<const ModuleCodec*>& moduleCodecs() {
  static const std::vector<const ModuleCodec*> codecs = {
      &relayCodec(), &levelCodec(), &daliGatewayCodec(), &controlUnitCodec(), &irCodec(),
  };
  return codecs;
}

}  // namespace orv
