#pragma once

#include <string>

namespace orv {

// Command encoders: the values shown in the editor panels turned into the text of write
// commands (command character, serial number, STX, data). The data part of every channel write
// is, character for character, the channel's block in the DeviceRecord, which is why the record
// rebuild reuses them. Panels fill these plain structs; nothing here knows a widget.
//
// Numbers are written zero-filled to their field ("00", "000"); a value wider than its field
// keeps all its digits, which breaks the fixed layout (the editors keep values in range). No
// result depends on the process locale.

// The decimal separator of shown numbers (the user's number settings): ',' or '.'.
struct NumberFormat {
  char decimalSeparator = ',';
};

// One step of the header's filter and long-press sliders, in milliseconds; the record keeps
// the slider position.
inline constexpr int kFilterStepMs = 20;
inline constexpr int kLongPressStepMs = 100;
// A digit whose character code is raised by this carries a flag (`DisabledFlag`: a channel
// switched off; on the gateway's bank digit the DALI power off).
inline constexpr int kFlagRaise = 16;

// Module header (`Ram`).
struct HeaderValues {
  std::string serial;         // 5 characters (label `VC`)
  int bank = 0;               // `Textaa`, 0 to 9
  bool daliPowerOff = false;  // `QVF162`: DALI power check box cleared
  int filterMs = 0;           // label `Text(1)`: filter slider x 20
  int longPressMs = 0;        // label `Text(2)`: long-press slider x 100
};

// `KodZ`: "P", serial, STX, `afterStx`, bank character (16 higher with the DALI power off),
// filter and long press as slider steps.
std::string KodZ(const HeaderValues& header, const std::string& afterStx);

// One relay row (`ReFr`).
struct RelayRowValues {
  int address = 0;       // `RelAdr(k)`
  int function = 0;      // `RelFun(k)` list index, 0 to 9
  std::string timeText;  // `RelCas(k)` as shown
  int timeUnit = 0;      // `RelComboReleVyberHhMmSs(k)`: 0 sec, 1 mm:ss, 2 hh:mm
  char pairing = '0';    // `RelPar(k)`
  std::string name;      // `RelNaz(k)`
};

// `KodRel` for relay channel k (1 to 6); the time unit digit only from firmware 1.11.
std::string KodRel(const std::string& serial, int k, const RelayRowValues& row, bool firmware111,
                   const NumberFormat& format = {});

// The two address characters of a channel with levels: tens digit (16 higher when the channel
// is switched off) and units digit.
std::string addressCharacters(int address, bool enabled);

// One row with levels (dimmer family, amplifier, climate, a DALI input).
struct LevelRowValues {
  int address = 0;        // `StmAdr(k)`
  bool enabled = true;    // `StmEnb(k)`
  int function = 0;       // item data of the `StmFun(k)` entry
  int minimum = 0;        // `StmMIM(3k-2)`
  int inter = 0;          // `StmMIM(3k-1)`
  int maximum = 0;        // `StmMIM(3k)`
  std::string shortFade;  // `StmCas1(k)` as shown (seconds with one decimal)
  int longFade = 0;       // `StmCas2(k)`
};

// `KodStm` of a channel: rows 1 and 2 carry function, levels and fades; any other number gives the
// address-only write of that channel or group. The short fade is the shown seconds (comma or
// period as decimal separator, whatever the format) in tenths, rounded to the nearest tenth
// with halves away from zero and worked in decimal digits ("0,3" is 003, "1,25" is 013); a
// text that holds no number counts as 0.
std::string KodStm(const std::string& serial, int channel, const LevelRowValues& row,
                   const NumberFormat& format = {});

// `KodStmQVF162` for DALI group g: full write with input 1's values (digit function
// character) when g is input 1's group, with input 2's values (function character 64 + code)
// when it is input 2's group, else the address only.
struct DaliInputs {
  int group1 = 1;  // `StmPriraditAdresa(1)`
  int group2 = 2;  // `StmPriraditAdresa(2)`
  LevelRowValues input1;
  LevelRowValues input2;
};
// A DALI group's function character: 48 + code for input 1, this + code for input 2.
inline constexpr int kInput2FunctionBase = 64;
std::string KodStmQVF162(const std::string& serial, int g, int groupAddress, bool groupEnabled,
                         const DaliInputs& inputs, const NumberFormat& format = {});

// `KodStmQVM`: climate channel write (function item data minus 4, minimum, "00", maximum).
std::string KodStmQVM(const std::string& serial, const LevelRowValues& row);

// The amplifier's rooms (A-O) and audio inputs (Stream 1, Local 1, Stream 2, Local 2).
inline constexpr int kAmplifierRooms = 15;
inline constexpr int kAmplifierInputs = 4;
// `KodQVB`: amplifier channel write, with the room and audio input character.
std::string KodQVB(const std::string& serial, const LevelRowValues& row, int room, int input,
                   const NumberFormat& format = {});

// `KodJmeno`: the name (or key text) write of a channel (or key), the text unchanged.
std::string KodJmeno(const std::string& serial, int channel, const std::string& name);

// Relay times: the 4-digit module form and the shown text in a unit (0 sec, 1 mm:ss, 2 hh:mm).
// The shown seconds use the format's decimal separator. The typed text takes the comma as
// decimal separator in every format and the period too where the format uses it; elsewhere a
// period is no separator (the time box turns a typed period into the unit's own separator).
std::string FormatCasuProQVRyZobrazeni(const std::string& moduleDigits, int unit,
                                       const NumberFormat& format = {});
std::string FormatCasuProQVRyZpet(const std::string& shownText, int unit,
                                  const NumberFormat& format = {});

}  // namespace orv
