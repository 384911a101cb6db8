// The serial line on Windows: Qt's portable serial port, with the port's own error character
// standing for a damaged character, so nothing needs decoding.
#include <QSerialPort>

#include "link/Frame.h"
#include "platform/SerialLine.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace orv::serialline {

// The driver replaces a character received with a parity error by ENQ while the check is on,
// and passes it as received while it is off.
void markDamagedCharacters(QSerialPort& port, bool parityCheck) {
  if (!port.isOpen()) return;
#if defined(Q_OS_WIN)
  DCB dcb;
  dcb.DCBlength = sizeof(dcb);
  HANDLE h = port.handle();
  if (!::GetCommState(h, &dcb)) return;
  dcb.fParity = TRUE;
  dcb.fErrorChar = parityCheck ? TRUE : FALSE;
  dcb.ErrorChar = ENQ;
  ::SetCommState(h, &dcb);
#else
  (void)parityCheck;
#endif
}

// The replacement character lives in the port's settings.
void parityCheckChanged(QSerialPort& port, bool parityCheck) {
  markDamagedCharacters(port, parityCheck);
}

void requestLowLatency(QSerialPort&) {}

// A pulled adapter shows as Qt's resource error there.
bool hungUp(QSerialPort&) {
  return false;
}

Received decodeReceived(ParityMarkDecoder&, const QByteArray& raw, bool) {
  return {std::string(raw.constData(), static_cast<std::size_t>(raw.size())), 0};
}

}  // namespace orv::serialline
