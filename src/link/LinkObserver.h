#pragma once

#include <string>

namespace orv {

// Colour of the communication indicator.
enum class Indicator {
  Idle,   // face colour of buttons
  Query,  // green
  Write,  // red
  Error,  // blue: busy line, failed answer, pending retry
};

// What the link shows of itself. Every method has a do-nothing default so hosts override
// only what they display. Texts are UTF-8; monitor lines carry frame bytes as they are.
class LinkObserver {
 public:
  virtual ~LinkObserver() = default;
  virtual void indicatorChanged(Indicator) {}
  // Text of status-bar panel 1 (empty clears it).
  virtual void statusText(const std::string&) {}
  // One traffic monitor line; called only while the monitor switch is on.
  virtual void monitorLine(const std::string&) {}
  // The user chose Cancel in a link question: the host closes the port, starts a new
  // instance of the program and ends this one. The link returns normally afterwards.
  virtual void restartRequested() {}
  // Round-trip time of an exchange over a remote transport (the remote window's PING).
  virtual void pingMs(long long) {}
};

}  // namespace orv
