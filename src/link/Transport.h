#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace orv {

// A fault reported by a transport that refused an operation (a closed port, a write that
// failed). The link shows it in the system's words and carries on with its next step.
class TransportError : public std::runtime_error {
 public:
  TransportError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// The byte pipe the link talks through: serial port, datagram relay, HTTP relay or the
// simulated bus. Bytes are chars with codes 0-255.
class Transport {
 public:
  virtual ~Transport() = default;

  // Puts the bytes on the line. Throws TransportError when the transport refuses.
  virtual void send(const std::string& bytes) = 0;

  // Everything received since the last call; empty when nothing came.
  virtual std::string read() = 0;

  // Blocks (without using the processor) until received bytes are waiting or the link's
  // clock reaches deadlineMs. Returns true when bytes are waiting.
  virtual bool waitForData(std::int64_t deadlineMs) = 0;
};

}  // namespace orv
