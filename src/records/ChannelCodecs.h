#pragma once

namespace orv {

class ModuleCodec;

// The channel families' codecs (relay rows; the dimmer family with the climate controller and
// the amplifier; the DALI gateway's inputs and group list).
const ModuleCodec& relayCodec();
const ModuleCodec& levelCodec();
const ModuleCodec& daliGatewayCodec();

}  // namespace orv
