// The serial transport keeps the contract of every transport, over a pseudo-terminal whose
// master side plays the bus, on the real clock.
#include <chrono>
#include <thread>
#include <vector>

#include "PseudoTerminal.h"
#include "TestApplication.h"
#include "link/SteadyClock.h"
#include "platform/SerialTransport.h"
#include "support/TransportContract.h"

namespace orv::test {
namespace {

class SerialOverPtyEnds : public TransportEnds {
 public:
  SerialOverPtyEnds() {
    ensureApplication();
    if (!pty_.ok()) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    if (!transport_.open(QString::fromStdString(pty_.slavePath())))
      ADD_FAILURE() << transport_.errorText().toStdString();
  }
  ~SerialOverPtyEnds() override {
    for (std::jthread& t : senders_) t.join();
  }

  bool ok() const override { return transport_.isOpen(); }
  Transport& transport() override { return transport_; }
  Clock& clock() override { return clock_; }
  void deliver(const std::string& bytes, std::int64_t afterMs) override {
    if (afterMs <= 0) {
      pty_.write(bytes);
      return;
    }
    senders_.emplace_back([this, bytes, afterMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
      pty_.write(bytes);
    });
  }
  // The terminal hands written bytes to the other side within microseconds; a few
  // milliseconds are far more than enough.
  void settle() override { std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs)); }
  std::string farEndReceived(std::size_t count) override { return pty_.read(count, 3000); }
  // A loaded machine may wake a waiting thread late.
  std::int64_t slackMs() const override { return 150; }

 private:
  static constexpr int kSettleMs = 20;

  SteadyClock clock_;
  PseudoTerminal pty_;
  SerialTransport transport_{clock_};
  std::vector<std::jthread> senders_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(SerialOverPty, TransportContract, SerialOverPtyEnds);

}  // namespace
}  // namespace orv::test
