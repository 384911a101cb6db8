// Gateway exchanges of an addressing of n ballasts on the simulated line, against a plain
// 24-bit binary search on the same line, and the time the addressing takes with the line paced
// at its real speed (19200 baud and DALI frame times) on the virtual clock. Built with the
// tests, run by hand: it prints figures; it is no test.
#include <cstdio>
#include <cstdlib>

#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "dali/DaliProcedures.h"
#include "link/Link.h"
#include "link/LinkObserver.h"
#include "records/RecordLayout.h"

namespace {

constexpr const char* kGateway = "80310";
// A gateway record: serial, model, firmware, bank; the rest is padded by the simulator.
constexpr const char* kGatewayRecord = "80310QVF162:32512013";

class Quiet : public orv::LinkObserver {};

class YesToEverything : public orv::Prompt {
 public:
  orv::Answer ask(const std::string&, orv::Buttons) override { return orv::Answer::Yes; }
  void message(const std::string&) override {}
};

bool isSearchFrame(int f) {
  const int a = f >> 8;
  return a == 0xB1 || a == 0xB3 || a == 0xB5 || a == 0xA9;
}

int searchFrames(const orv::sim::SimDaliLine& line) {
  int n = 0;
  for (int f : line.frames()) n += isSearchFrame(f);
  return n;
}

// The same line searched by plain halving of the whole 24-bit range for every ballast, with
// the same exchange rules: changed search-address bytes only, COMPARE tried three times.
int plainSearchFrames(int ballasts, std::uint32_t seed) {
  orv::sim::SimDaliLine line(seed);
  line.setBallasts(ballasts);
  for (int f : {0xA500, 0xA500, 0xA700, 0xA700}) line.forward(f);
  std::uint32_t cur = 0;
  auto set = [&](std::uint32_t next) {
    for (int shift = 16; shift >= 0; shift -= 8)
      if (((next >> shift) & 0xFF) != ((cur >> shift) & 0xFF))
        line.forward((0xB1 + (16 - shift) / 4) << 8 | ((next >> shift) & 0xFF));
    cur = next;
  };
  auto compare = [&] {
    for (int i = 0; i < 3; ++i)
      if (line.forward(0xA900)) return true;
    return false;
  };
  set(0xFFFFFF);
  int shortAddress = 0;
  while (compare() && shortAddress < 63) {
    std::uint32_t low = 0;
    std::uint32_t high = 0xFFFFFF;
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      set(mid);
      if (compare())
        high = mid;
      else
        low = mid + 1;
    }
    set(low);
    ++shortAddress;
    line.forward(0xB700 | (2 * shortAddress + 1));
    line.forward(0xB900 | (2 * shortAddress + 1));
    line.forward(0xAB00);
    set(0xFFFFFF);
  }
  return searchFrames(line);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t seed = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 1;
  std::printf("%8s %10s %10s %12s %12s %8s %12s %14s\n", "ballasts", "addressed", "exchanges",
              "search", "plain", "ratio", "paced s", "bound s");
  for (const int n : {1, 16, 64}) {
    orv::sim::VirtualClock clock;
    orv::sim::SimBus bus(seed);
    bus.setModules({kGatewayRecord});
    bus.setPacing(true);
    orv::sim::SimTransport transport(bus, clock);
    YesToEverything prompt;
    Quiet observer;
    orv::Link link(clock, prompt, observer);
    link.setTransport(&transport);
    auto& line = bus.dali().setLine(kGateway, n, seed);
    orv::DaliProcedures dali(
        kGateway, [&link](const std::string& t) { return link.LinkQuery(t, true); }, clock, prompt);
    const auto start = clock.nowMs();
    const int found = dali.DaliAddressAll();
    const double seconds = static_cast<double>(clock.nowMs() - start) / 1000.0;
    const int ours = searchFrames(line);
    const int plain = plainSearchFrames(n, seed);
    std::printf("%8d %10d %10d %12d %12d %8.3f %12.1f %14.1f\n", n, found, dali.exchanges(), ours,
                plain, static_cast<double>(ours) / plain, seconds, 5.0 + 6.0 * n);
  }
  return 0;
}
