#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orv::sim {

// What can go wrong on the simulated bus.
enum class FaultKind {
  Silence,         // the answer is lost
  LateAnswer,      // the answer comes ms later than usual
  BytesBeforeSoh,  // stray bytes arrive in front of the answer
  TwoAnswers,      // the answer arrives twice in one reply
  DamagedChar,     // one data character of the answer arrives as ENQ (a parity error)
  BusyLine,        // noise bytes keep arriving, independent of requests
  PortClosed,      // the transport refuses every operation (from the start, or from the moment
                   // a request the fault names goes out: the port closed mid-exchange)
  WrongSerial,     // the echoed serial number arrives with its last digit one lower
  NoTrailer,       // the answer arrives without its closing ETB ETX
  Repeated,        // the answer comes once more, ms after the first (a module that repeats)
};

// A fault chosen for some exchanges. Every kind but BusyLine and PortClosed acts on answers:
// those of the module with the given serial and/or to requests whose command text starts with
// the given text ("0" header query, "?d" relay state, "\"" scan, "Q" a write). BusyLine and
// PortClosed act on the whole line; a PortClosed that names a module or a command closes the
// line when such a request goes out, before its answer.
struct Fault {
  FaultKind kind = FaultKind::Silence;
  std::string serial;   // empty: any module
  std::string command;  // empty: any request
  int count = -1;       // answers it still acts on; -1 until cleared
  int ms = 0;  // LateAnswer: the delay. Repeated: the gap. BusyLine: how long (0 until cleared)
  int periodMs = 3;  // BusyLine: one noise byte this often
  int bytes = 2;     // BytesBeforeSoh: how many
};

// The name of a fault kind as orv-sim's --fault option spells it.
std::string faultKindName(FaultKind kind);

// Parses "kind[:key=value,...]" with the kinds silence, late, noise, double, damaged, busy,
// closed, wrongserial, cut, repeat and the keys serial, command, count, ms, period, bytes.
// Nothing on a syntax error.
std::optional<Fault> parseFault(const std::string& text);

}  // namespace orv::sim
