/*
 * Lends the link and its bus ports to another part of the program. The lease can close the open
 * port for another program and open it again when the lease ends. It can also route the link over
 * another transport, then give it back to the port's transport in serial mode. Each call first
 * checks the session token: once a guarded session is gone, every call does nothing and mode()
 * reports serial.
 */
#include "shell/PortLease.h"

#include "platform/BusPorts.h"

namespace orv {

LinkPortLease::LinkPortLease(Link& link, BusPorts* ports, Hooks hooks, std::weak_ptr<void> alive)
    : link_(link),
      ports_(ports),
      hooks_(std::move(hooks)),
      alive_(std::move(alive)),
      guarded_(!alive_.expired()) {}

LinkPortLease::~LinkPortLease() {
  if (sessionGone() || !ports_ || closedPort_ == 0) return;
  // An error opening it again shows when the port is next used, as a failed open does.
  (void)ports_->open(closedPort_);
}

bool LinkPortLease::sessionGone() const {
  return guarded_ && alive_.expired();
}

void LinkPortLease::closeForProgram() {
  if (sessionGone() || !ports_) return;
  closedPort_ = ports_->current();
  ports_->close();
}

Transport* LinkPortLease::line() {
  return ports_ && !sessionGone() ? ports_->transport() : nullptr;
}

void LinkPortLease::route(Transport* transport, TransportMode mode) {
  if (sessionGone()) return;
  if (hooks_.leaveBus) hooks_.leaveBus();
  link_.setTransport(transport);
  link_.setTransportMode(mode);
}

TransportMode LinkPortLease::mode() const {
  return sessionGone() ? TransportMode::Serial : link_.transportMode();
}

void LinkPortLease::setMode(TransportMode mode) {
  if (!sessionGone()) link_.setTransportMode(mode);
}

bool LinkPortLease::giveBack() {
  if (sessionGone()) return false;
  Transport* port = ports_ ? ports_->transport() : nullptr;
  // When the link already uses the port's transport, nothing changes and false is returned, so
  // leaveBus only runs when the link really switches.
  if (link_.transport() == port) return false;
  if (hooks_.leaveBus) hooks_.leaveBus();
  link_.setTransport(port);
  link_.setTransportMode(TransportMode::Serial);
  return true;
}

void LinkPortLease::reload() {
  if (!sessionGone() && hooks_.reload) hooks_.reload();
}

}  // namespace orv
