#pragma once

#include <string>

namespace orv::sim {

class SimBus;

// The key start frame (body "f" "P" bank, unit address as two digits, STX, key as two digits,
// "B"): the control unit with that bank and unit address runs the key's scene on the simulated
// modules. Dimmer rows set levels, relay rows switch outputs (a timed row switches on and stays
// on: the simulation keeps no timers), scene rows start the other unit's key; waits, IR and key
// enable rows change nothing that the bus shows. False when the frame names no unit or key.
bool runKeyStart(SimBus& bus, const std::string& body);

}  // namespace orv::sim
