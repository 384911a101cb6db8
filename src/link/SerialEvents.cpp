/*
 * Turns a serial line event into the sentence the monitor shows, one fixed text per listed event.
 * SerialEvent::Other, and any value outside the listed cases, gets a text built from the caller's
 * number instead.
 */
#include "link/SerialEvents.h"

namespace orv {

std::string serialEventText(SerialEvent event, int number) {
  switch (event) {
    case SerialEvent::Break:
      // Every known text starts with a space. The unknown-number text at the end does not.
      return " A Break signal was received.";
    case SerialEvent::ClearToSendTimeout:
      return " Clear To Send Timeout. The Clear To Send line was low for the system specified "
             "amount of time while trying to transmit a character.";
    case SerialEvent::DataSetReadyTimeout:
      return " Data Set Ready Timeout. The Data Set Ready line was low for the system specified "
             "amount of time while trying to transmit a character.";
    case SerialEvent::Framing:
      return " Framing Error. The hardware detected a framing error.";
    case SerialEvent::Overrun:
      return " Port Overrun. A character was not read from the hardware before the next "
             "character arrived and was lost.";
    case SerialEvent::CarrierDetectTimeout:
      return " Carrier Detect Timeout. The Carrier Detect line was low for the system specified "
             "amount of time while trying to transmit a character. Carrier Detect is also known "
             "as the Receive Line Signal Detect (RLSD).";
    case SerialEvent::ReceiveOverflow:
      return " Receive Buffer Overflow. There is no room in the receive buffer.I clear it.";
    case SerialEvent::Parity:
      return " Parity Error. The hardware detected a parity error.";
    case SerialEvent::TransmitFull:
      return " Transmit Buffer Full. The transmit buffer was full while trying to queue a "
             "character.";
    case SerialEvent::ControlBlock:
      return " Unexpected error retrieving Device Control Block (DCB) for the port.";
    case SerialEvent::Other:
      // Other leaves the switch, so it ends at the fallback below together with any unlisted
      // value. With number 5 the result is "Unknown error number 5".
      break;
  }
  return "Unknown error number " + std::to_string(number);
}

}  // namespace orv
