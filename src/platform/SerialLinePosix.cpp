// The serial line on POSIX systems: termios parity marks, poll for a hang-up and, on Linux, the
// low-latency request of the serial driver.
#include <poll.h>
#include <termios.h>

#include <QSerialPort>

#include "platform/SerialLine.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace orv::serialline {

// Qt's even parity sets IGNPAR and clears INPCK and PARMRK, so the kernel would drop damaged
// characters without a trace. Marking them (0xFF 0x00 c, a real 0xFF doubled) lets the link see
// that an answer was damaged; the marks are decoded whether the check is on or off.
void markDamagedCharacters(QSerialPort& port, bool) {
  if (!port.isOpen()) return;
  const int fd = static_cast<int>(port.handle());
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return;
  tio.c_iflag |= INPCK | PARMRK;
  tio.c_iflag &= ~(IGNPAR | ISTRIP);
  ::tcsetattr(fd, TCSANOW, &tio);
}

// The marks are decoded here, by the check's setting: the terminal stays as it is.
void parityCheckChanged(QSerialPort&, bool) {}

// Answers are short and come in bursts; without this some USB adapters hold received bytes
// for up to 16 ms.
void requestLowLatency(QSerialPort& port) {
#if defined(__linux__)
  const int fd = static_cast<int>(port.handle());
  serial_struct serial{};
  if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return;
  serial.flags |= ASYNC_LOW_LATENCY;
  ::ioctl(fd, TIOCSSERIAL, &serial);
#else
  (void)port;
#endif
}

bool hungUp(QSerialPort& port) {
  pollfd p{static_cast<int>(port.handle()), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

Received decodeReceived(ParityMarkDecoder& decoder, const QByteArray& raw, bool parityCheck) {
  auto result = decoder.decode(std::string(raw.constData(), static_cast<std::size_t>(raw.size())),
                               parityCheck);
  return {std::move(result.bytes), result.damaged};
}

}  // namespace orv::serialline
