#pragma once

#include <string>

namespace orv {

// Line events of the serial port that the traffic monitor reports as "C" lines. Events that
// only report sending, receiving or a modem line change are not listed: they are ignored.
enum class SerialEvent {
  Break,
  ClearToSendTimeout,
  DataSetReadyTimeout,
  Framing,
  Overrun,
  CarrierDetectTimeout,
  ReceiveOverflow,
  Parity,
  TransmitFull,
  ControlBlock,
  Other,
};

// The monitor text of an event; `number` is used for SerialEvent::Other.
std::string serialEventText(SerialEvent event, int number = 0);

}  // namespace orv
