#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controlunit/KeyArea.h"

namespace orv {

// Frames the key panel puts on the line whole (with `LinkSend`, nothing awaited). They address
// modules by bank and address the way the modules address one another.

// Starts key `key` (1 to 24) of the control unit with that bank (as typed) and unit address:
// SOH "f" "P" bank, address as two digits, STX, key as two digits, "B", ETB, ETX.
std::string keyStartFrame(const std::string& bank, int unitAddress, int key);
// Makes the IR interface send entry `command` of its list through its channel at `address`:
// SOH "d" "P" bank, address as two digits, STX, command as two digits, "B", ETB, ETX.
std::string irTestFrame(const std::string& bank, int address, int command);

// The frame that plays one cue row on the modules at once: a dimmer row its level frame (the
// stored level divided by 10), a relay row its switch frame (on for "On" and for a time, off
// for "Off"), an IR row its IR frame. Wait, scene and key-enable rows, rows without a target
// (address 0) and rows whose fields are not digits play nothing.
std::optional<std::string> cueRowPlayFrame(const std::string& row);

// What "On-line" sends when it is ticked: the play frames of the scene's rows in order, from
// row 0 up to the first blank row of the key area (at most the shape's rows). Wait times are
// not waited out.
std::vector<std::string> onlineReplayFrames(const std::string& keyArea, const KeyAreaShape& shape);

}  // namespace orv
