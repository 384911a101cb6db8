#pragma once

// What the serial transport asks of the operating system beyond Qt's portable serial port, one
// implementation per platform (SerialLinePosix.cpp with termios, SerialLineWindows.cpp with
// Qt's portable path and the port's error character; CMake builds the one that fits).

#include <QByteArray>
#include <string>

#include "link/ParityMarks.h"

class QSerialPort;

namespace orv::serialline {

// Makes an open port report characters damaged on the line instead of dropping them without a
// trace. Qt undoes this whenever it applies a line setting, so it is called again after each.
void markDamagedCharacters(QSerialPort& port, bool parityCheck);

// The parity check was switched; some systems keep it in the port's settings.
void parityCheckChanged(QSerialPort& port, bool parityCheck);

// Asks the driver to hand received bytes on at once; drivers that do not know the request
// refuse it, which is harmless.
void requestLowLatency(QSerialPort& port);

// True when the device hung up (an adapter pulled out, the far end of a pseudo-terminal closed):
// it then reads as end of file for ever, which Qt calls a read error.
bool hungUp(QSerialPort& port);

struct Received {
  std::string bytes;  // as the link sees them: a damaged character is ENQ while the check is on
  int damaged = 0;    // damaged characters among them
};

// The bytes read from the port as the link sees them.
Received decodeReceived(ParityMarkDecoder& decoder, const QByteArray& raw, bool parityCheck);

}  // namespace orv::serialline
