// orv-sim: the simulated module bus on a pseudo-terminal, so that the program's real serial
// code can talk to it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SimBus.h"
#include "link/Frame.h"
#include "records/ZarFile.h"
#include "scan/DataFolders.h"

namespace {

using orv::sim::Fault;
using orv::sim::FaultKind;

constexpr const char* kUsage =
    "Usage: orv-sim [--pace] [--seed N] [--clock-skew S] [--fault FAULT]...\n"
    "               [--dali SERIAL=N[,SEED]]... [--ir-report KIND[:serial=NNNNN]]...\n"
    "               [--press SERIAL]... [--verbose] --pty [installation.zar]\n"
    "       orv-sim --installation [installation.zar]\n"
    "\n"
    "Serves a simulated module bus on a pseudo-terminal. The first line printed is the\n"
    "device path to open as a serial port. Without a file the demo installation is loaded\n"
    "(demo.zar beside orv-sim).\n"
    "SIGINT or SIGTERM ends it.\n"
    "\n"
    "  --pty        open a pseudo-terminal (required)\n"
    "  --pace       pace both directions at 19200 baud, 11 bits a character\n"
    "  --seed N     seed of the random parts of faults (default 1)\n"
    "  --verbose    write every frame received to stderr\n"
    "  --installation  print the installation that would be served and its number of\n"
    "               modules, and end (no --pty needed)\n"
    "  --press SERIAL  hold the test button of that module pressed; may be repeated\n"
    "  --clock-skew S\n"
    "               the control units' clocks run S seconds ahead of the PC's (negative:\n"
    "               behind) until a clock set command sets them\n"
    "  --fault F    inject a fault F = KIND[:KEY=VALUE,...]; may be repeated\n"
    "  --ir-report R  queue an IR report R = sony, nec, rc5 or garbage[:serial=NNNNN] on the\n"
    "               IR interfaces (or the one named); each learning sends the next; may be\n"
    "               repeated\n"
    "  --dali SERIAL=N[,SEED]\n"
    "               N ballasts without short address on the DALI line of gateway SERIAL,\n"
    "               random addresses drawn from SEED (default 1); may be repeated. Without\n"
    "               it a gateway has 4 ballasts at short addresses 1 to 4\n"
    "\n"
    "  KIND  silence  answers are lost\n"
    "        late     answers come ms=N milliseconds late\n"
    "        noise    bytes=N stray bytes before the SOH of each answer\n"
    "        double   each answer comes twice in one reply\n"
    "        damaged  one character of each answer arrives as ENQ\n"
    "        busy     a noise byte every period=N ms (default 3) for ms=N ms (0: always)\n"
    "        closed   the device goes away ms=N milliseconds after start\n"
    "        wrongserial  the serial number echoed in each answer ends one digit lower\n"
    "        cut      each answer arrives without its closing ETB ETX\n"
    "        repeat   each answer comes once more, ms=N milliseconds after the first\n"
    "  KEYS  serial=NNNNN  only answers of that module\n"
    "        command=TEXT  only answers to commands starting with TEXT (0, ?d, A ...)\n"
    "        count=N       only the next N answers (default: all)\n"
    "\n"
    "Example: orv-sim --pty --fault silence:serial=10231,count=5 --fault late:ms=2500,command=0\n";

// Self-pipe: the signal handler only writes one byte to it, and the main loop's poll sees that
// byte and ends the session.
int signalPipe[2] = {-1, -1};

// The write result is ignored: the write end is made non-blocking in main, so a full pipe drops
// the byte instead of blocking inside the handler.
extern "C" void onSignal(int) {
  const char c = 's';
  [[maybe_unused]] auto n = write(signalPipe[1], &c, 1);
}

// The folder of this executable, where the demo installation is looked for first.
std::filesystem::path programFolder(const char* argv0) {
  // Prefers the link to the running executable and falls back to argv0 made absolute against the
  // working directory. An empty path comes back when both fail.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  const std::filesystem::path invoked = std::filesystem::absolute(argv0, ec);
  return ec ? std::filesystem::path() : invoked.parent_path();
}

std::int64_t nowUs() {
  using namespace std::chrono;
  // A steady clock, so changes to the wall clock do not shift the bus's scheduled bytes.
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Frame bytes made readable for the log.
std::string visible(const std::string& bytes) {
  std::string out;
  // The five framing bytes get their names, and other control bytes show as hex, for example 0x0D
  // as "<0D>". Bytes from 32 upward, including those above 127, are copied unchanged.
  for (unsigned char c : bytes) {
    switch (c) {
      case orv::SOH:
        out += "<SOH>";
        break;
      case orv::STX:
        out += "<STX>";
        break;
      case orv::ETX:
        out += "<ETX>";
        break;
      case orv::ETB:
        out += "<ETB>";
        break;
      case orv::ENQ:
        out += "<ENQ>";
        break;
      default:
        if (c < 32) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "<%02X>", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

struct Options {
  bool pty = false;
  bool pace = false;
  bool verbose = false;
  bool showInstallation = false;
  unsigned seed = 1;
  long long clockSkew = 0;
  std::vector<Fault> faults;
  std::vector<std::string> pressed;  // modules whose test button is held
  struct IrReport {
    std::string report;
    std::string serial;
  };
  std::vector<IrReport> irReports;
  std::vector<orv::sim::DaliLineOption> daliLines;
  std::string file;
};

// "KIND" or "KIND:serial=NNNNN".
std::optional<Options::IrReport> parseIrReport(const std::string& text) {
  // Without a colon, substr takes the whole text as the kind; an unknown kind gives nothing.
  const auto colon = text.find(':');
  const auto kind = orv::sim::irReportKind(text.substr(0, colon));
  if (!kind) return std::nullopt;
  Options::IrReport r{orv::sim::irReport(*kind), {}};
  if (colon != std::string::npos) {
    const std::string rest = text.substr(colon + 1);
    // The prefix test plus the total length of 12 require exactly five characters after "serial=".
    // Whether they are digits is not checked here.
    if (rest.rfind("serial=", 0) != 0 || rest.size() != 12) return std::nullopt;
    r.serial = rest.substr(7);
  }
  return r;
}

// Any unknown argument, an option with no value after it, or a second file name makes the whole
// parse give nothing, and main then prints the usage.
std::optional<Options> parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--pty") {
      o.pty = true;
    } else if (a == "--pace") {
      o.pace = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--installation") {
      o.showInstallation = true;
    } else if (a == "--seed" && i + 1 < argc) {
      o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--press" && i + 1 < argc) {
      o.pressed.push_back(argv[++i]);
    } else if (a == "--clock-skew" && i + 1 < argc) {
      char* end = nullptr;
      o.clockSkew = std::strtoll(argv[++i], &end, 10);
      // Rejects an empty value or trailing text, so "30s" fails while "-30" is taken.
      if (!end || *end != '\0' || end == argv[i]) return std::nullopt;
    } else if (a == "--fault" && i + 1 < argc) {
      const auto f = orv::sim::parseFault(argv[++i]);
      if (!f) {
        std::fprintf(stderr, "orv-sim: bad fault \"%s\"\n", argv[i]);
        return std::nullopt;
      }
      o.faults.push_back(*f);
    } else if (a == "--ir-report" && i + 1 < argc) {
      const auto r = parseIrReport(argv[++i]);
      if (!r) {
        std::fprintf(stderr, "orv-sim: bad IR report \"%s\"\n", argv[i]);
        return std::nullopt;
      }
      o.irReports.push_back(*r);
    } else if (a == "--dali" && i + 1 < argc) {
      const auto d = orv::sim::parseDaliLineOption(argv[++i]);
      if (!d) {
        std::fprintf(stderr, "orv-sim: bad DALI line \"%s\"\n", argv[i]);
        return std::nullopt;
      }
      o.daliLines.push_back(*d);
    } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
      o.file = a;
    } else {
      return std::nullopt;
    }
  }
  // Either --pty or --installation must be present; the other options alone are refused.
  if (!o.pty && !o.showInstallation) return std::nullopt;
  return o;
}

// The master side of a new pseudo-terminal; its slave stays open here, raw, so that a client
// closing the port does not hang up the master and nothing is echoed.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;
};

// Gives nothing on the first failing step, leaving errno from that call for main's message.
std::optional<Pty> openPty() {
  Pty p;
  p.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (p.master < 0 || grantpt(p.master) != 0 || unlockpt(p.master) != 0) return std::nullopt;
  const char* name = ptsname(p.master);
  if (!name) return std::nullopt;
  p.path = name;
  p.slave = open(name, O_RDWR | O_NOCTTY);
  if (p.slave < 0) return std::nullopt;
  termios t{};
  if (tcgetattr(p.slave, &t) != 0) return std::nullopt;
  // Raw mode on the slave turns off echo and line processing, so the bytes a client writes reach
  // the master unchanged.
  cfmakeraw(&t);
  if (tcsetattr(p.slave, TCSANOW, &t) != 0) return std::nullopt;
  // A non-blocking master lets the loop's writes return early when the client is not reading, and
  // a read never stalls the loop.
  fcntl(p.master, F_SETFL, fcntl(p.master, F_GETFL) | O_NONBLOCK);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  orv::ignoreFileSizeSignal();
  // --help and -h are looked for before parsing, so they work next to any other arguments, even
  // invalid ones.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  const auto options = parseOptions(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    // Exit code 2 marks bad arguments; load, press and pseudo-terminal failures below end with 1.
    return 2;
  }

  orv::sim::SimBus bus(options->seed);
  const std::string file =
      options->file.empty() ? orv::demoInstallationPath(programFolder(argv[0])) : options->file;
  std::string error;
  if (!bus.load(file, &error)) {
    std::fprintf(stderr, "orv-sim: %s\n", error.c_str());
    return 1;
  }
  // --installation reports and ends here, before any pseudo-terminal is opened.
  if (options->showInstallation) {
    std::printf("%s: %zu modules\n", file.c_str(), bus.moduleCount());
    return 0;
  }
  // The bus is fully set up before the device path is printed, so the first client sees the
  // pressed buttons, IR reports, clock skew and DALI lines.
  bus.setPacing(options->pace);
  for (const std::string& serial : options->pressed) {
    if (!bus.setTestButton(serial, true)) {
      std::fprintf(stderr, "orv-sim: no module %s to press\n", serial.c_str());
      return 1;
    }
  }
  for (const auto& r : options->irReports) bus.queueIrReport(r.report, r.serial);
  bus.clocks().setSkew(options->clockSkew);
  for (const auto& d : options->daliLines) bus.dali().setLine(d.serial, d.ballasts, d.seed);

  auto pty = openPty();
  if (!pty) {
    std::fprintf(stderr, "orv-sim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  if (pipe(signalPipe) != 0) return 1;
  // Non-blocking so that the handler's write can never block; see onSignal.
  fcntl(signalPipe[1], F_SETFL, fcntl(signalPipe[1], F_GETFL) | O_NONBLOCK);
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // Ignored so that a write to a gone peer comes back as an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);

  // Fault times count from this moment. A closed fault is handled here rather than by the bus: it
  // schedules closing both pseudo-terminal ends, and a later closed fault replaces an earlier one.
  // For example, ms=2000 closes them 2,000,000 µs after start.
  const std::int64_t start = nowUs();
  std::optional<std::int64_t> closeAtUs;
  for (const Fault& f : options->faults) {
    if (f.kind == FaultKind::PortClosed)
      closeAtUs = start + static_cast<std::int64_t>(f.ms) * 1000;
    else
      bus.addFault(f, start);
  }

  // The path is the first stdout line and is flushed right away, because stdout piped to a parent
  // is buffered.
  std::printf("%s\n", pty->path.c_str());
  std::fflush(stdout);

  std::string pendingOut;
  // Each pass closes the device if due, writes the bytes now due, polls until the next scheduled
  // byte, the close time, input or a signal, then hands any input to the bus.
  for (;;) {
    std::int64_t now = nowUs();
    if (closeAtUs && now >= *closeAtUs && pty->master >= 0) {
      close(pty->master);
      close(pty->slave);
      pty->master = pty->slave = -1;
      closeAtUs.reset();
    }
    pendingOut += bus.takeDue(now);
    // After the close, due output is thrown away, while the bus itself keeps running.
    if (pty->master < 0) pendingOut.clear();
    while (!pendingOut.empty()) {
      const ssize_t n = write(pty->master, pendingOut.data(), pendingOut.size());
      if (n <= 0) break;  // the client is not reading: try again when the master can take it
      pendingOut.erase(0, static_cast<std::size_t>(n));
    }

    // With nothing scheduled, -1 makes poll wait until input or a signal arrives.
    int timeoutMs = -1;
    std::optional<std::int64_t> wake = bus.nextByteUs();
    if (closeAtUs && (!wake || *closeAtUs < *wake)) wake = closeAtUs;
    // Rounded up to whole milliseconds so poll never wakes before the byte is due: 1500 µs left
    // gives 2 ms, and a time already passed gives 0.
    if (wake) timeoutMs = static_cast<int>(std::max<std::int64_t>(0, (*wake - now + 999) / 1000));

    pollfd fds[2] = {{signalPipe[0], POLLIN, 0}, {pty->master, POLLIN, 0}};
    // POLLOUT is asked for only while output waits, so the loop wakes when the client drains the
    // terminal and not constantly.
    if (!pendingOut.empty()) fds[1].events |= POLLOUT;
    // After the close only the signal pipe is polled.
    const int ready = poll(fds, pty->master >= 0 ? 2 : 1, timeoutMs);
    // A signal interrupts poll with EINTR; the loop then goes round, and the next poll finds the
    // pipe's byte.
    if (ready < 0 && errno != EINTR) {
      std::perror("orv-sim: poll");
      return 1;
    }
    if (fds[0].revents & POLLIN) break;
    if (pty->master >= 0 && (fds[1].revents & POLLIN)) {
      char buf[4096];
      const ssize_t n = read(pty->master, buf, sizeof buf);
      // Stamped with a fresh time because poll may have waited. A read of zero or an error is
      // ignored.
      if (n > 0) bus.receive(std::string(buf, static_cast<std::size_t>(n)), nowUs());
    }
    if (options->verbose)
      for (const auto& frame : bus.received())
        std::fprintf(stderr, "%s\n", visible(frame.bytes).c_str());
    bus.clearReceived();  // a long session keeps no history
  }
  // Reached only through the signal pipe; ends not already closed by a closed fault are closed
  // here.
  if (pty->master >= 0) close(pty->master);
  if (pty->slave >= 0) close(pty->slave);
  return 0;
}
