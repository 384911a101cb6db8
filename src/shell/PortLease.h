#pragma once

#include <functional>
#include <memory>

#include "widgets/PortLease.h"

namespace orv {

class BusPorts;

// A lease over a link and (when there is one) its ports. `alive` is the session's token: once
// the session is gone the lease touches nothing.
class LinkPortLease : public PortLease {
 public:
  struct Hooks {
    std::function<void()> leaveBus;  // nothing read from the bus the link leaves stays
    std::function<void()> reload;    // F5
  };
  LinkPortLease(Link& link, BusPorts* ports, Hooks hooks, std::weak_ptr<void> alive = {});
  ~LinkPortLease() override;

  void closeForProgram() override;
  Transport* line() override;
  void route(Transport* transport, TransportMode mode) override;
  TransportMode mode() const override;
  void setMode(TransportMode mode) override;
  bool giveBack() override;
  void reload() override;

 private:
  bool sessionGone() const;

  Link& link_;
  BusPorts* ports_;
  Hooks hooks_;
  std::weak_ptr<void> alive_;
  bool guarded_;        // false: no session token was given, the link lives as long as the lease
  int closedPort_ = 0;  // the port closed for another program, opened again at the end
};

}  // namespace orv
