// How start-up time grows with the configuration files in the working folder.
//
// For N = 0, 100 and 1000 files of 50 modules each, written to a temporary folder, it times
// what start-up does with them: the scan with the ARCHIVE (on the simulated bus and a virtual
// clock, so only work is measured), the tree view's rebuild, the selection of the first node,
// the refresh of every node after the modules are read, and showing the view; then the whole
// main window's start-up ("/a", simulated bus, virtual clock). Not a test: it prints figures.
//
//   archive_bench [N ...]          the table, for N files (default 0 100 1000)
//   archive_bench --write DIR N    only writes N files into DIR (see time_program.sh)
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "link/Link.h"
#include "records/RecordLayout.h"
#include "records/ZarFile.h"
#include "scan/BusScan.h"
#include "scan/DataFolders.h"
#include "scan/SettingsStore.h"
#include "shell/MainWindow.h"
#include "tree/ui/DeviceTreeView.h"

namespace {

namespace fs = std::filesystem;

constexpr int kModulesPerFile = 50;

class QuietPrompt : public orv::Prompt {
 public:
  orv::Answer ask(const std::string&, orv::Buttons) override { return orv::Answer::Ok; }
};

// Wall and process CPU time of one step, in milliseconds.
struct Cost {
  double wallMs = 0;
  double cpuMs = 0;
};

double cpuMsNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

Cost measure(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = cpuMsNow();
  step();
  const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
  return {wall.count(), cpuMsNow() - cpu};
}

// Writes `files` configuration files of 50 modules each into the folder: the demo's modules
// in turn, every module with a serial number of its own.
void writeInstallation(const fs::path& folder, const std::vector<std::string>& modules, int files) {
  int next = 0;
  for (int f = 0; f < files; ++f) {
    std::vector<std::string> lines;
    for (int m = 0; m < kModulesPerFile; ++m, ++next) {
      char serial[8];
      std::snprintf(serial, sizeof serial, "%05d", next % 100000);
      lines.push_back(serial + modules[next % modules.size()].substr(orv::kSerialWidth));
    }
    char name[32];
    std::snprintf(name, sizeof name, "site%04d.zar", f);
    const orv::ZarWriteResult w = orv::writeZarFile(folder / name, lines);
    if (!w.ok) std::fprintf(stderr, "%s\n", w.error.c_str());
  }
}

// A temporary folder of configuration files, removed again with the object.
class Installation {
 public:
  Installation(const std::vector<std::string>& modules, int files)
      : folder_(fs::temp_directory_path() /
                ("orv-bench-" + std::to_string(getpid()) + "-" + std::to_string(files))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    writeInstallation(folder_, modules, files);
  }
  ~Installation() { fs::remove_all(folder_); }
  const fs::path& folder() const { return folder_; }
  std::uintmax_t bytes() const {
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(folder_)) total += e.file_size();
    return total;
  }

 private:
  fs::path folder_;
};

struct Figures {
  Cost scan, rebuild, select, refresh, show, window;
  int nodes = 0;
};

Figures run(const fs::path& folder) {
  Figures out;
  orv::sim::VirtualClock clock;
  orv::sim::SimBus bus;
  bus.load(orv::demoInstallationPath());
  orv::sim::SimTransport line(bus, clock);
  QuietPrompt prompt;
  orv::LinkObserver observer;
  orv::Link link(clock, prompt, observer);
  link.setTransport(&line);

  orv::DeviceTree tree;
  orv::ScanResult result;
  orv::ScanOptions options;
  options.archive = true;
  options.folder = folder;
  out.scan = measure([&] { result = orv::ZobrazDisk(link, tree, options); });
  out.nodes = tree.count();

  // As the main window does: rebuild, select, refresh every node once the modules are read,
  // and show.
  orv::DeviceTreeView view(tree);
  view.resize(300, 600);
  out.rebuild = measure([&] { view.rebuild(); });
  out.select = measure([&] {
    if (result.selectedNode) view.selectNode(result.selectedNode);
  });
  out.refresh = measure([&] {
    for (int i = 1; i <= tree.count(); ++i) view.refreshNode(i);
  });
  out.show = measure([&] {
    view.show();
    QApplication::processEvents();
  });
  view.hide();

  // The whole window's start-up in the maker's edition.
  orv::MemorySettings settings;
  orv::ShellEnvironment env;
  env.settings = &settings;
  env.prompt = &prompt;
  env.programFolder = QString::fromStdString(folder.string());
  env.serialProbe = [](int) { return false; };
  env.simulate = true;
  env.restart = [] {};
  env.clock = &clock;
  // Until the window shows; closing it is not start-up.
  std::unique_ptr<orv::MainWindow> window;
  out.window = measure([&] {
    window = std::make_unique<orv::MainWindow>(env);
    window->startUp("/a");
    QApplication::processEvents();
  });
  return out;
}

// The offscreen platform's notes on what it cannot do would break up the table.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg && text.startsWith("This plugin does not support")) return;
  std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietPlatformNotes);
  QApplication app(argc, argv);
  const orv::ZarReadResult demo = orv::readZarFile(orv::demoInstallationPath());
  if (!demo.ok || demo.records.empty()) {
    std::fprintf(stderr, "demo installation: %s\n", demo.error.c_str());
    return 1;
  }
  for (const std::string& r : demo.records) {
    const orv::RecordLayout layout = orv::recordLayoutOf(r);
    if (!layout.known() || layout.length != static_cast<int>(r.size()))
      std::fprintf(stderr, "demo record %s: %zu characters, layout %d\n", r.substr(0, 11).c_str(),
                   r.size(), layout.length);
  }

  // --write FOLDER N: only the files, for timing the program itself (time_program.sh).
  if (argc == 4 && std::string(argv[1]) == "--write") {
    writeInstallation(argv[2], demo.records, std::atoi(argv[3]));
    return 0;
  }
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {0, 100, 1000};

  std::printf("%6s %7s %6s | %-13s %-13s %-13s %-13s %-13s | %-13s\n", "files", "MB", "nodes",
              "scan", "rebuild", "select", "refresh", "show", "window");
  std::printf("%6s %7s %6s | %-13s %-13s %-13s %-13s %-13s | %-13s\n", "", "", "", "wall/cpu ms",
              "wall/cpu ms", "wall/cpu ms", "wall/cpu ms", "wall/cpu ms", "wall/cpu ms");
  for (int n : counts) {
    const Installation installation(demo.records, n);
    const Figures f = run(installation.folder());
    const auto cell = [](const Cost& c) {
      static char buf[8][32];
      static int slot = 0;
      char* b = buf[slot++ % 8];
      std::snprintf(b, 32, "%6.0f/%-6.0f", c.wallMs, c.cpuMs);
      return b;
    };
    std::printf("%6d %7.1f %6d | %s %s %s %s %s | %s\n", n, installation.bytes() / 1e6, f.nodes,
                cell(f.scan), cell(f.rebuild), cell(f.select), cell(f.refresh), cell(f.show),
                cell(f.window));
    std::fflush(stdout);
  }
  return 0;
}
