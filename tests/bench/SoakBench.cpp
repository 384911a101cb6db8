// The program left running: the main window on the simulated demo bus with the On-line views of
// the shown module switched on and the monitor open, for an hour or more. Every minute the next
// module of the demo installation is shown (its On-line boxes ticked), and every second the
// one-second refresh runs and the installer sends a command from the monitor's command box.
// It prints the resident memory at the start and at each report, the heap in use, the monitor's
// lines, the exchanges so far and how long a repaint of the main window takes, and at the end
// how much the memory grew after the first hour's warm-up. Not a test: it prints figures.
//
//   soak_bench [--virtual SECONDS]   the refresh driven on the virtual clock as fast as it goes
//                                    (default 3600: an hour of the program's time)
//   soak_bench --real SECONDS        the window's own timers on the real clock for that long
//   --without-monitor                the monitor switched off (to tell what its lines cost)
//   --without-on-line                the On-line boxes left as they are
//   --one-module                     the first module shown all the time
//   --pixmap-cache KB                Qt's pixmap cache limit in place of the program's own
//                                    (the style's cached pictures of controls fill it as
//                                    modules are shown; Qt's default is 10240 kB)
//   --report SECONDS                 a line of figures every SECONDS of the program's time
//                                    (default 600)
#include <malloc.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SimBus.h"
#include "VirtualClock.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "link/MonitorList.h"
#include "link/Prompt.h"
#include "remote/ui/MonitorWindow.h"
#include "scan/DataFolders.h"
#include "scan/SettingsStore.h"
#include "shell/MainWindow.h"
#include "shell/ProgramSetup.h"
#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"
#include "tree/ui/DeviceTreeView.h"

namespace {

// Every question is answered with its default: nothing is lost and the run goes on.
class DefaultPrompt : public orv::Prompt {
 public:
  orv::Answer ask(const std::string&, orv::Buttons) override { return orv::Answer::Ok; }
  orv::Answer askWithDefault(const std::string&, orv::Buttons, orv::Answer d) override { return d; }
};

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

// The heap the program holds, in kB: what RSS would be without the allocator's free pages.
long heapInUseKb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

// The first hour is the warm-up: the monitor fills to its bound, every module has been shown.
constexpr long kWarmUpSeconds = 3600;
constexpr long kGrowthGoalKb = 2048;
// Repaints of the main window timed at each report.
constexpr int kRepaints = 20;

struct Options {
  bool real = false;
  long seconds = 3600;
  long reportEvery = 600;
  bool monitor = true;    // the monitor switched on and its window open
  bool onLine = true;     // the On-line boxes of the shown module ticked
  bool rotate = true;     // the next module shown every minute
  int pixmapCacheKb = 0;  // Qt's pixmap cache limit (0: the program's)
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--virtual") && hasValue) {
      o.real = false;
      o.seconds = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--real") && hasValue) {
      o.real = true;
      o.seconds = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--without-monitor")) {
      o.monitor = false;
    } else if (!std::strcmp(argv[i], "--without-on-line")) {
      o.onLine = false;
    } else if (!std::strcmp(argv[i], "--pixmap-cache") && hasValue) {
      o.pixmapCacheKb = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--one-module")) {
      o.rotate = false;
    } else if (!std::strcmp(argv[i], "--report") && hasValue) {
      o.reportEvery = std::atol(argv[++i]);
    } else {
      return false;
    }
  }
  return o.seconds > 0 && o.reportEvery > 0;
}

// The offscreen platform's notes on what it cannot do would break up the table.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg && text.startsWith("This plugin does not support")) return;
  std::fprintf(stderr, "%s\n", qPrintable(text));
}

class Soak {
 public:
  explicit Soak(const Options& options) : options_(options) {
    env_.settings = &settings_;
    env_.prompt = &prompt_;
    env_.programFolder = folder_.path();
    env_.serialProbe = [](int) { return false; };
    env_.simulate = true;
    env_.simulatedInstallation = QString::fromStdString(orv::demoInstallationPath());
    env_.restart = [] {};
    if (!options.real) env_.clock = &clock_;
  }

  bool start() {
    window_ = std::make_unique<orv::MainWindow>(env_);
    if (!window_->startUp("/a")) return false;
    window_->show();
    window_->setMonitor(options_.monitor, false);
    // The monitor window is made when first shown; without monitoring it is hidden again.
    window_->action("MenMonitor")->trigger();
    if (!options_.monitor && window_->monitorWindow()) window_->monitorWindow()->hide();
    monitor_ = window_->monitorWindow();
    if (!monitor_ || !bus()) return false;
    // What the installer types: the header query of the relay module, sent twice each time.
    monitor_->commandBox()->setText(QString::fromLatin1("y20") + "10231" + QChar(orv::STX));
    monitor_->repeatBox()->setCurrentText("2x");
    const orv::DeviceTree& tree = window_->treeModel();
    for (int node = 1; node <= tree.count(); ++node)
      if (orv::onBus(orv::nodeKindOf(tree.node(node).tag))) modules_.push_back(node);
    QApplication::processEvents();
    startRssKb_ = statusKb("VmRSS");
    std::printf("pixmap cache limit %d kB\n", QPixmapCache::cacheLimit());
    std::printf("%8s %10s %10s %10s %8s %9s %10s %9s %8s\n", "time s", "RSS kB", "peak kB",
                "heap kB", "lines", "max lines", "exchanges", "paint ms", "wall s");
    report(0);
    return !modules_.empty();
  }

  // One second of the program's time.
  void second(long t) {
    if ((t - 1) % 60 == 0 && (options_.rotate || t == 1)) showNextModule();
    monitor_->sendCommand();
    if (!options_.real) {
      clock_.advanceMs(1000);
      window_->bus().refreshTick();
      QApplication::processEvents();
    }
    countExchanges();
    if (t == kWarmUpSeconds) warmRssKb_ = statusKb("VmRSS");
    if (t % options_.reportEvery == 0) report(t);
  }

  void runVirtual() {
    for (long t = 1; t <= options_.seconds; ++t) second(t);
  }

  void runReal() {
    // The window's own one-second refresh runs; this timer does what the installer does.
    QTimer installer;
    long t = 0;
    QObject::connect(&installer, &QTimer::timeout, [&] {
      second(++t);
      if (t >= options_.seconds) QApplication::exit(0);
    });
    installer.start(1000);
    QApplication::exec();
  }

  int finish() {
    const long endKb = statusKb("VmRSS");
    std::printf(
        "\nRSS %ld kB at the start, %ld kB at the end (%+ld kB); %ld exchanges; "
        "monitor at most %zu lines, %zu at the end (bound %zu)\n",
        startRssKb_, endKb, endKb - startRssKb_, exchanges_, maxLines_, lines(),
        orv::MonitorList::kMaxLines);
    if (warmRssKb_ > 0 && options_.seconds > kWarmUpSeconds)
      std::printf("after the first hour's warm-up: %+ld kB over the next %.2g h (goal < %ld kB)\n",
                  endKb - warmRssKb_, (options_.seconds - kWarmUpSeconds) / 3600.0, kGrowthGoalKb);
    window_->setMonitor(false, false);
    window_.reset();
    return 0;
  }

 private:
  orv::sim::SimBus* bus() { return window_->session().ports().simulatedBus<orv::sim::SimBus>(); }
  std::size_t lines() const { return monitor_->model().lines().size(); }

  void showNextModule() {
    const int node = modules_[next_++ % modules_.size()];
    window_->tree()->selectNode(node);
    QApplication::processEvents();
    for (QCheckBox* box : window_->findChildren<QCheckBox*>()) {
      const QString name = box->objectName();
      if (!options_.onLine) return;
      if ((name == "onRele" || name.startsWith("onStmivac")) && box->isVisibleTo(window_.get()) &&
          box->isEnabled() && !box->isChecked())
        box->click();
    }
  }

  // The simulated bus keeps every frame it receives for the tests' inspection; the frames are
  // counted here and dropped, so that its record of them is not taken for the program's memory.
  void countExchanges() {
    exchanges_ += static_cast<long>(bus()->received().size());
    bus()->clearReceived();
    if (lines() > maxLines_) maxLines_ = lines();
  }

  // The wall time of one whole repaint of the main window, in ms.
  double paintMs() {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRepaints; ++i) window_->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRepaints;
  }

  void report(long t) {
    const double paint = paintMs();
    std::printf("%8ld %10ld %10ld %10ld %8zu %9zu %10ld %9.2f %8.1f\n", t, statusKb("VmRSS"),
                statusKb("VmHWM"), heapInUseKb(), lines(), maxLines_, exchanges_, paint,
                wall_.elapsed() / 1000.0);
    std::fflush(stdout);
  }

  Options options_;
  QTemporaryDir folder_;
  orv::sim::VirtualClock clock_;
  orv::MemorySettings settings_;
  DefaultPrompt prompt_;
  orv::ShellEnvironment env_;
  std::unique_ptr<orv::MainWindow> window_;
  orv::MonitorWindow* monitor_ = nullptr;
  std::vector<int> modules_;
  std::size_t next_ = 0;
  long startRssKb_ = 0;
  long warmRssKb_ = 0;  // at the end of the warm-up
  long exchanges_ = 0;
  std::size_t maxLines_ = 0;
  QElapsedTimer wall_ = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: soak_bench [--virtual SECONDS | --real SECONDS] [--report SECONDS]\n"
                 "                  [--without-monitor] [--without-on-line] [--one-module]\n"
                 "                  [--pixmap-cache KB]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietPlatformNotes);
  QApplication app(argc, argv);
  // The program as it ships, unless told otherwise.
  orv::setUpApplication();
  if (options.pixmapCacheKb > 0) QPixmapCache::setCacheLimit(options.pixmapCacheKb);
  Soak soak(options);
  if (!soak.start()) {
    std::fprintf(stderr, "soak_bench: the window did not start on the simulated bus\n");
    return 1;
  }
  if (options.real)
    soak.runReal();
  else
    soak.runVirtual();
  return soak.finish();
}
