#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace orv::sim {

// A person presses a key of the remote control this long after learning mode went on.
inline constexpr std::int64_t kIrKeyPressDelayUs = 300000;

// Reports the IR interface sends after it received a burst, as recorded from real remote
// controls: the first character (the learning command's digit), the duration table of 8
// entries of 4 characters, the burst as duration numbers ended by "0". Without ETB ETX.
enum class IrReportKind { Sony, Nec, Rc5, Garbage };
std::string irReport(IrReportKind kind);
// "sony", "nec", "rc5", "garbage"; nothing for another name.
std::optional<IrReportKind> irReportKind(const std::string& name);

// Learning on the simulated IR interfaces: the `4` frame switches learning mode on and the `5`
// frame off (neither is acknowledged). Reports queued for an interface are sent one a time,
// a key press after learning mode goes on.
class SimIr {
 public:
  void queueReport(const std::string& serial, const std::string& report);
  std::size_t queued(const std::string& serial) const;
  bool learning(const std::string& serial) const;

  // A learning frame's data after STX; true when it was one (it gets no answer). `report` is
  // set to the report to send when learning went on and one was waiting.
  bool handle(const std::string& serial, const std::string& data,
              std::optional<std::string>& report);

 private:
  std::map<std::string, std::deque<std::string>> queues_;
  std::map<std::string, bool> learning_;
};

}  // namespace orv::sim
