#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SimClock.h"
#include "SimDali.h"
#include "SimFault.h"
#include "SimIr.h"
#include "SimModule.h"
#include "link/InProcessBus.h"

namespace orv::sim {

// Time from a request's last byte to the first byte of its answer.
inline constexpr std::int64_t kReplyLatencyUs = 5000;
// One character at 19200 baud with 11 bits (start, 8 data, parity, stop): 572.9 us.
inline constexpr std::int64_t kCharTimeUs = 573;

// Makes the simulated bus of an installation file: what a session hands its port list.
InProcessBusFactory simulatedBusFactory();

// The simulated module bus: the modules of one installation and the line between them and the
// host. It is told the time of everything it receives and is asked for the bytes whose time has
// come, so it runs the same on a virtual clock, a real one or a pseudo-terminal. Times are
// microseconds on the caller's clock.
class SimBus : public InProcessBus {
 public:
  explicit SimBus(std::uint32_t seed = 1);

  // As the port list's simulated port: a transport on the caller's clock per opening.
  std::unique_ptr<Transport> connect(Clock& clock) override;

  // Installation. Loading replaces the modules; false (and the reason) when the file cannot be
  // read or holds no module record. Lines that are no module records are left out with one
  // notice, which goes to the notice sink (standard error unless set).
  bool load(const std::filesystem::path& zarFile, std::string* error = nullptr);
  void setNoticeSink(std::function<void(const std::string&)> sink) { notice_ = std::move(sink); }
  void setModules(const std::vector<std::string>& records);
  SimModule& addModule(const std::string& record);
  std::size_t moduleCount() const { return modules_.size(); }
  SimModule& moduleAt(std::size_t index) { return *modules_.at(index); }
  SimModule* module(const std::string& serial);
  // Holds the module's test button pressed (or lets it go): its relay states and levels then
  // report the press. False when no module has that serial number.
  bool setTestButton(const std::string& serial, bool pressed);
  // The DALI lines behind the gateways.
  SimDaliLines& dali() { return dali_; }

  // Pacing at the line's real speed, for both directions.
  void setPacing(bool on) { pacing_ = on; }
  bool pacing() const { return pacing_; }

  // Bytes from the host, sent at nowUs. Frames may come split or several at once.
  void receive(const std::string& bytes, std::int64_t nowUs);
  // The bytes whose time has come (they are taken).
  std::string takeDue(std::int64_t nowUs);
  bool hasDue(std::int64_t nowUs);
  // Time of the next byte the host will receive, if any is coming.
  std::optional<std::int64_t> nextByteUs();

  // The whole frames the bus received, in order: the newest kKeptFrames of them, so that a
  // program left running on the simulated bus for days does not keep all it ever sent.
  struct ReceivedFrame {
    std::int64_t atUs;
    std::string bytes;
  };
  static constexpr std::size_t kKeptFrames = 10000;
  const std::deque<ReceivedFrame>& received() const { return received_; }
  int timesReceived(const std::string& frame) const;
  // The bytes the host sent, in order, frame or not: at least the newest kKeptBytes of them
  // (the oldest are dropped in one go once twice as many have come).
  static constexpr std::size_t kKeptBytes = 256 * 1024;
  const std::string& receivedBytes() const { return receivedBytes_; }
  void clearReceived() {
    received_.clear();
    receivedBytes_.clear();
  }

  // Puts bytes on the line toward the host, arriving at atUs: what a device that is not one of
  // the simulated modules would send.
  void sendToHost(const std::string& bytes, std::int64_t atUs);

  // IR learning: reports queued for the IR interface with that serial number (every IR
  // interface of the installation when it is empty), sent after learning mode goes on.
  void queueIrReport(const std::string& report, const std::string& serial = {});
  SimIr& ir() { return ir_; }

  // Faults. A busy line starts at nowUs. The id clears one fault.
  int addFault(const Fault& fault, std::int64_t nowUs = 0);
  void clearFault(int id);
  void clearFaults();
  bool portClosed() const override;

  // The control units' clocks.
  SimClock& clocks() { return clocks_; }

 private:
  struct ActiveFault {
    int id;
    Fault fault;
    std::int64_t nextNoiseUs = 0;  // BusyLine
    std::int64_t endUs = 0;        // BusyLine; 0 until cleared
    bool waiting = false;          // PortClosed: open until the request it names goes out
  };
  struct Scheduled {
    std::int64_t atUs;
    char byte;
  };

  void takeByte(char c, std::int64_t atUs);
  void handleFrame(const std::string& frame, std::int64_t atUs);
  void handleModuleCommand(const std::string& text, std::int64_t atUs);
  void handleScanQuery(const std::string& text, std::int64_t atUs);
  // What a module answers to a bus query for one of its addresses; nothing when it has none.
  using BusQueryAnswer = std::function<std::optional<std::string>(const SimModule&, int)>;
  void answerBusQuery(const std::string& body, std::int64_t atUs, const BusQueryAnswer& answer);
  void handleStateQuery(const std::string& body, std::int64_t atUs);
  void handleLevelQuery(const std::string& body, std::int64_t atUs);
  void handleSwitchOutputs(const std::string& body);
  void handleSetLevel(const std::string& body);
  // Sends the answer of the module to the request (after the faults that apply).
  void reply(const SimModule& module, const std::string& request, std::string answer,
             std::int64_t requestEndUs);
  void schedule(const std::string& bytes, std::int64_t startUs);
  void insertAt(std::int64_t atUs, char c);
  void makeNoise(std::int64_t untilUs);
  char randomNoiseByte();
  void damage(std::string& answer);
  static void lowerSerialDigit(std::string& answer);

  std::vector<std::unique_ptr<SimModule>> modules_;
  std::set<std::string> reportedInScan_;
  // Modules before this one have answered the scan under way: each scan query goes on from
  // here instead of walking the installation again.
  std::size_t scanCursor_ = 0;
  std::function<void(const std::string&)> notice_;
  bool pacing_ = false;
  std::string frameBuffer_;
  bool inFrame_ = false;
  std::int64_t hostLineFreeUs_ = 0;
  std::int64_t busLineFreeUs_ = 0;
  std::vector<Scheduled> outgoing_;  // sorted by time
  std::deque<ReceivedFrame> received_;
  std::string receivedBytes_;
  std::vector<ActiveFault> faults_;
  int nextFaultId_ = 1;
  std::mt19937 random_;
  SimIr ir_;
  SimClock clocks_;
  SimDaliLines dali_;
};

}  // namespace orv::sim
