/*
 * Runs one blocking learn cycle on the link. It drops pending input, switches learning on, then
 * sleeps in slices on the transport (or the clock), lets events run, reads and appends, until the
 * collected text ends in ETB ETX, a stop is requested, the transport throws or the deadline
 * passes. Learning is switched off after every exit.
 */
#include "infrared/IrCapture.h"

#include <algorithm>

#include "infrared/IrCode.h"
#include "link/Frame.h"

namespace orv {

namespace {

bool endsWithClosing(const std::string& text) {
  return text.size() >= 2 && text[text.size() - 2] == ETB && text.back() == ETX;
}

}  // namespace

IrCaptureResult captureIrReport(Link& link, Clock& clock, const std::string& serial,
                                const std::function<bool()>& stopRequested,
                                std::int64_t timeoutMs) {
  IrCaptureResult result;
  link.LinkWait(kIrCaptureSettleMs);
  link.LinkRead();
  link.LinkSend(irLearnOnFrame(serial));
  // 0 means no limit; timeoutMs 30000 at time 1000 gives deadline 31000.
  const std::int64_t deadline = timeoutMs > 0 ? clock.nowMs() + timeoutMs : 0;
  for (;;) {
    if (stopRequested && stopRequested()) {
      result.end = IrCaptureEnd::Stopped;
      break;
    }
    const std::int64_t now = clock.nowMs();
    if (deadline > 0 && now >= deadline) {
      result.end = IrCaptureEnd::TimedOut;
      break;
    }
    std::int64_t wakeAt = now + kIrCaptureSliceMs;
    // The last slice is shortened so the time-out is seen right at the deadline.
    if (deadline > 0) wakeAt = std::min(wakeAt, deadline);
    Transport* transport = link.transport();
    try {
      if (transport)
        transport->waitForData(wakeAt);
      else
        clock.sleepMs(wakeAt - now);
    } catch (const TransportError&) {
      // A port that went away brings no report: the capture ends as if stopped.
      result.end = IrCaptureEnd::Stopped;
      break;
    }
    clock.processEvents();
    result.collected += link.LinkRead();
    // Checked on the whole text, so a closing pair split across reads still counts.
    if (endsWithClosing(result.collected)) {
      result.end = IrCaptureEnd::Report;
      break;
    }
  }
  link.LinkSend(irLearnOffFrame(serial));
  return result;
}

}  // namespace orv
