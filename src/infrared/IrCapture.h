#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "link/Link.h"

namespace orv {

// Before learning mode goes on, whatever is still on its way is waited for and dropped.
inline constexpr int kIrCaptureSettleMs = 100;
// While it waits for the report the capture sleeps on the transport, waking this often to let
// the window's events run (so the user can stop it) and to check for a stop.
inline constexpr int kIrCaptureSliceMs = 50;
// The command line gives up after this long without a report.
inline constexpr int kIrLearnTimeoutMs = 30000;

enum class IrCaptureEnd {
  Report,    // a whole report came (`collected` ends with ETB ETX)
  Stopped,   // the user stopped it first
  TimedOut,  // the time-out passed first
};

struct IrCaptureResult {
  IrCaptureEnd end = IrCaptureEnd::Stopped;
  std::string collected;  // everything received while learning
};

// One capture (`IRNACTIDEKODUJ` up to the decoding): drops what is on the line, switches the
// interface with serial number `serial` into learning mode, collects its report and switches
// learning mode off again, however the wait ended. Waiting blocks on the transport: no
// processor time is used while nothing comes. `stopRequested` is asked after every slice (the
// clock lets pending events run first); `timeoutMs` 0 waits until stopped.
IrCaptureResult captureIrReport(Link& link, Clock& clock, const std::string& serial,
                                const std::function<bool()>& stopRequested,
                                std::int64_t timeoutMs = 0);

}  // namespace orv
