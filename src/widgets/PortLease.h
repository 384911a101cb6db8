#pragma once

#include "link/Link.h"

namespace orv {

class Transport;

// The session's serial port lent to someone else for a while: another program that needs the
// port itself (closed until the lease ends), or the relay window, which serves the port to a
// remote program or routes the link through a relay instead. Ending the lease gives the port
// back as it was; a lease that outlives its session gives nothing back.
class PortLease {
 public:
  virtual ~PortLease() = default;

  // Another program takes the port: it is closed now and opened again when the lease ends.
  virtual void closeForProgram() = 0;
  // The port's own line, for a relay server that serves this bus (nullptr: none).
  virtual Transport* line() = 0;
  // The link talks through `transport` from now on; nothing read from the bus it leaves stays.
  virtual void route(Transport* transport, TransportMode mode) = 0;
  virtual TransportMode mode() const = 0;
  virtual void setMode(TransportMode mode) = 0;
  // The link back on the port; true when it talked elsewhere (what it read there is dropped).
  virtual bool giveBack() = 0;
  // The bus scanned again and every module read, through wherever the link talks now.
  virtual void reload() = 0;
};

}  // namespace orv
