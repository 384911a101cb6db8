#include "SimIr.h"

namespace orv::sim {

namespace {

// What the interface puts before the table: the digit of the command that started learning.
constexpr char kReportLead = '4';

// SONY: leader mark, then (space, mark) pairs with a short space; a long mark is a 1.
std::string sonyBurst(const std::string& bits) {
  std::string burst = "1";
  for (char b : bits) burst += b == '1' ? "23" : "22";
  return burst + "0";
}

// NEC: leader mark and space, then (mark, space) pairs with a short mark; a long space is a 1,
// and a closing mark.
std::string necBurst(const std::string& bits) {
  std::string burst = "12";
  for (char b : bits) burst += b == '1' ? "34" : "33";
  return burst + "30";
}

// RC5: one duration number a bit, the short half-bit for 0, the long for 1.
std::string rc5Burst(const std::string& bits) {
  std::string burst;
  for (char b : bits) burst += b == '1' ? '2' : '1';
  return burst + "0";
}

std::string table(const std::string& entries) {
  std::string t = entries;
  while (t.size() < 32) t += "0000";
  return t;
}

}  // namespace

std::string irReport(IrReportKind kind) {
  switch (kind) {
    case IrReportKind::Sony:  // TV power: command 21, device 1, sent first bit first
      return kReportLead + table("024300580121") + sonyBurst("101010010000");
    case IrReportKind::Nec:  // address 4, command 8, each followed by its complement
      return kReportLead + table("0901044900560168") + necBurst("00100000110111110001000011101111");
    case IrReportKind::Rc5:  // start bits, toggle, device 0, command 12
      return kReportLead + table("00890178") + rc5Burst("11000000001100");
    case IrReportKind::Garbage:  // a burst whose pairs fit no protocol
      return kReportLead + table("024300580121") + "1232131" + "0";
  }
  return {};
}

std::optional<IrReportKind> irReportKind(const std::string& name) {
  if (name == "sony") return IrReportKind::Sony;
  if (name == "nec") return IrReportKind::Nec;
  if (name == "rc5") return IrReportKind::Rc5;
  if (name == "garbage") return IrReportKind::Garbage;
  return std::nullopt;
}

void SimIr::queueReport(const std::string& serial, const std::string& report) {
  queues_[serial].push_back(report);
}

std::size_t SimIr::queued(const std::string& serial) const {
  const auto it = queues_.find(serial);
  return it == queues_.end() ? 0 : it->second.size();
}

bool SimIr::learning(const std::string& serial) const {
  const auto it = learning_.find(serial);
  return it != learning_.end() && it->second;
}

bool SimIr::handle(const std::string& serial, const std::string& data,
                   std::optional<std::string>& report) {
  if (data != "4" && data != "5") return false;
  const bool on = data == "4";
  learning_[serial] = on;
  auto& queue = queues_[serial];
  if (on && !queue.empty()) {
    report = queue.front();
    queue.pop_front();
  }
  return true;
}

}  // namespace orv::sim
