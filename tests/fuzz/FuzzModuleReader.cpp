// The module reader on a line that answers with fuzzed bytes: each frame sent is answered as the
// input says (silence, an answer of the right head with fuzzed data, fuzzed bytes, or an answer
// with noise after it), the user's answers come from the input too. Whatever comes, the read
// ends; a read told whole is the asked module's record at its layout's length, anything else
// gives no record to keep. The first input byte picks the model and the transport mode.
#include <algorithm>
#include <utility>

#include "FuzzCheck.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "records/ModuleReader.h"
#include "records/RecordLayout.h"

namespace orv::fuzz {

namespace {

// The input, taken a byte or a run at a time; empty once used up.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  int byte() { return empty() ? -1 : data_[at_++]; }
  std::string run(std::size_t n) {
    n = std::min(n, size_ - at_);
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class VirtualClock : public Clock {
 public:
  std::int64_t nowMs() override { return now; }
  void sleepMs(std::int64_t ms) override { now += std::max<std::int64_t>(ms, 0); }
  std::int64_t now = 0;
};

class FuzzedLine : public Transport {
 public:
  FuzzedLine(Input& in, VirtualClock& clock) : in_(in), clock_(clock) {}
  void send(const std::string& frame) override {
    if (++sends_ > kMaxSends) throw TransportError(8002, "the line was closed");
    const int c = in_.byte();
    if (c < 0) return;
    const std::size_t n = static_cast<std::size_t>(std::max(in_.byte(), 0));
    const std::size_t stx = frame.find(STX);
    const std::string head =
        stx != std::string::npos ? frame.substr(0, stx + 1) : frame.substr(0, frame.size() / 2);
    switch (c % 4) {
      case 0:
        break;
      case 1:
        pending_ += head + in_.run(n) + ETB + ETX;
        break;
      case 2:
        pending_ += in_.run(n);
        break;
      default:
        pending_ += head + in_.run(n) + ETB + ETX + in_.run(c / 4);
        break;
    }
  }
  std::string read() override { return std::exchange(pending_, {}); }
  bool waitForData(std::int64_t deadlineMs) override {
    if (!pending_.empty()) return true;
    clock_.now = std::max(clock_.now, deadlineMs);
    return false;
  }

 private:
  static constexpr int kMaxSends = 4000;
  Input& in_;
  VirtualClock& clock_;
  std::string pending_;
  int sends_ = 0;
};

// The user: answers from the input, and once it is used up gives up (Cancel, No).
class FuzzedUser : public Prompt {
 public:
  explicit FuzzedUser(Input& in) : in_(in) {}
  Answer ask(const std::string&, Buttons buttons) override {
    const int c = in_.byte();
    switch (buttons) {
      case Buttons::Ok:
        return Answer::Ok;
      case Buttons::OkCancel:
        return c >= 0 && c % 2 == 0 ? Answer::Ok : Answer::Cancel;
      case Buttons::YesNo:
        return c >= 0 && c % 2 == 0 ? Answer::Yes : Answer::No;
      case Buttons::YesNoCancel:
        return c < 0        ? Answer::Cancel
               : c % 3 == 0 ? Answer::Yes
               : c % 3 == 1 ? Answer::No
                            : Answer::Cancel;
    }
    return Answer::Cancel;
  }

 private:
  Input& in_;
};

}  // namespace

int moduleReaderOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "module reader";
  if (size == 0) return 0;
  static const char* const kModels[] = {"QVR637", "QVD174", "QVE154", "QVF162",
                                        "QVM147", "QVT186", "QVA243", "QVX999"};
  const std::string model = kModels[data[0] % std::size(kModels)];
  const bool http = (data[0] & 0x80) != 0;

  Input in(data + 1, size - 1);
  VirtualClock clock;
  FuzzedLine line(in, clock);
  FuzzedUser user(in);
  LinkObserver observer;
  Link link(clock, user, observer);
  link.setTransport(&line);
  link.setTransportMode(http ? TransportMode::Http : TransportMode::Serial);
  link.setMonitor(true);

  const ModuleRef module{"10231", model, "ONL"};
  const ModuleRead read = readModule(link, user, module);
  if (read.outcome == ReadOutcome::Read && !http) {
    check(read.record.compare(0, 5, module.serial) == 0, kName, "the record of another module");
    check(read.record.size() == static_cast<std::size_t>(recordLayoutOf(read.record).length), kName,
          "a whole read not at its layout's length");
    check(read.failedQuery.empty(), kName, "a whole read with a failed query");
  }
  if (read.outcome == ReadOutcome::Failed)
    check(!read.error.empty() || link.restartRequested(), kName, "a failed read without a reason");
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(moduleReaderOne)
