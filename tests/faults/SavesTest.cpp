// Every kind of file the program saves, saved where it cannot be: on a full file system (the
// file size limit stands in for it), into a read-only folder and onto a folder in the way.
// The old file stays byte for byte, no temporary file is left and the error says why.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <memory>

#include "ExportCommands.h"
#include "VirtualClock.h"
#include "export/ExportWriters.h"
#include "export/ui/PagePainter.h"
#include "firmware/BurnProgramIni.h"
#include "infrared/IrLibrary.h"
#include "link/Link.h"
#include "records/ZarFile.h"
#include "remote/ui/MonitorWindow.h"
#include "support/DemoRecords.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompt.h"
#include "visualisation/LightScene.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The monitor window needs an application object; it is made for the first case that saves
// through the window and ends with the test program.
class WidgetApplication : public ::testing::Environment {
 public:
  static void ensure() {
    if (app_) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "faults_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  static inline std::unique_ptr<QApplication> app_;
};
[[maybe_unused]] const auto* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

// "Save to monitor.txt" / "Save as ..." of the monitor window, holding a few hundred lines.
std::string saveMonitor(const fs::path& path) {
  WidgetApplication::ensure();
  sim::VirtualClock clock;
  test::ScriptedPrompt prompt;
  LinkObserver observer;
  Link link{clock, prompt, observer};
  MonitorWindow window(link, {});
  for (int i = 1; i <= 300; ++i) window.add(std::to_string(i) + " > exchange");
  QString error;
  if (window.saveTo(QFile::decodeName(path.c_str()), &error)) return {};
  return error.isEmpty() ? "failed without a reason" : error.toStdString();
}

// The export of the demo installation as a file of the kind.
std::string exportDemo(const fs::path& path, ExportKind kind) {
  int node = 0;
  const DeviceTree tree = cli::fileTree("house", test::demoRecordList(), "SOU", &node);
  return exportToFile(path, kind, tree, node, {}).error;
}

// "Save as PDF" of the print preview.
std::string savePdf(const fs::path& path) {
  WidgetApplication::ensure();
  int node = 0;
  const DeviceTree tree = cli::fileTree("house", test::demoRecordList(), "SOU", &node);
  return writePdf(QFile::decodeName(path.c_str()), tree, node, {},
                  QDateTime(QDate(2024, 1, 2), QTime(3, 4)))
      .toStdString();
}

// One writer: saves its content to the path; empty on success, else why not.
struct Writer {
  const char* name;
  std::function<std::string(const fs::path&)> save;
};

const Writer kWriters[] = {
    {"configuration",
     [](const fs::path& p) { return writeZarFile(p, test::demoRecordList()).error; }},
    {"bytes",
     [](const fs::path& p) { return writeFileAtomically(p, std::string(4096, 'x')).error; }},
    {"ir_library",
     [](const fs::path& p) {
       IrLibrary library;
       for (int i = 0; i < 100; ++i)
         library.addCommand("Maker", "Device", "Key " + std::to_string(i), "0123456789ABCDEF");
       return writeIrLibrary(p, library);
     }},
    {"export_html", [](const fs::path& p) { return exportDemo(p, kExportHtml); }},
    {"export_csv", [](const fs::path& p) { return exportDemo(p, kExportCsv); }},
    {"export_text", [](const fs::path& p) { return exportDemo(p, kExportText); }},
    {"pdf", savePdf},
    {"light_scene",
     [](const fs::path& p) {
       Scene scene;
       scene.lights.resize(20);
       return writeSceneFile(p, scene);
     }},
    {"monitor", saveMonitor},
    {"burn_program_settings",
     [](const fs::path& p) {
       return storeBurnProgramPath(p, "/opt/burn/" + std::string(200, 'b'));
     }},
};

enum class Obstacle { FullDisk, ReadOnlyFolder, FolderInTheWay };
const char* obstacleName(Obstacle o) {
  return o == Obstacle::FullDisk         ? "full_disk"
         : o == Obstacle::ReadOnlyFolder ? "read_only_folder"
                                         : "folder_in_the_way";
}

void PrintTo(const Writer& w, std::ostream* os) {
  *os << w.name;
}
void PrintTo(Obstacle o, std::ostream* os) {
  *os << obstacleName(o);
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> entries(const fs::path& dir) {
  std::vector<fs::path> result;
  for (const auto& e : fs::directory_iterator(dir)) result.push_back(e.path().filename());
  std::sort(result.begin(), result.end());
  return result;
}

using Param = std::tuple<Writer, Obstacle>;

class Saves : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    std::string name = "orv-saves-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_P(Saves, OldFileStaysNothingIsLeftAndTheErrorSaysWhy) {
  const auto& [writer, obstacle] = GetParam();
  const fs::path target = dir / "saved.file";
  const std::string old = "the old file\r\n";
  if (obstacle == Obstacle::FolderInTheWay) {
    fs::create_directories(target / "inside");
  } else {
    std::ofstream(target, std::ios::binary) << old;
  }
  ASSERT_EQ(writer.save(dir / "probe.file"), "") << "the writer works where nothing is in its way";
  fs::remove(dir / "probe.file");
  const std::vector<fs::path> before = entries(dir);

  std::string error;
  switch (obstacle) {
    case Obstacle::FullDisk: {
      const test::FileSizeLimit full(64);
      error = writer.save(target);
      break;
    }
    case Obstacle::ReadOnlyFolder:
      if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
      fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
      error = writer.save(target);
      fs::permissions(dir, fs::perms::owner_all);
      break;
    case Obstacle::FolderInTheWay:
      error = writer.save(target);
      break;
  }

  EXPECT_FALSE(error.empty());
  EXPECT_NE(error.find(dir.string()), std::string::npos) << "names the file: " << error;
  EXPECT_EQ(entries(dir), before) << "a temporary file was left";
  if (obstacle == Obstacle::FolderInTheWay) {
    EXPECT_TRUE(fs::is_directory(target / "inside"));
  } else {
    EXPECT_EQ(contents(target), old);
  }
}

class SavesPastLinks : public ::testing::TestWithParam<Writer> {
 protected:
  void SetUp() override {
    std::string name = "orv-links-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(victim(), std::ios::binary) << kVictim;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path victim() const { return dir / "victim.txt"; }
  static constexpr const char* kVictim = "a file of the user's that nobody asked to change\n";
  fs::path dir;
};

// Anyone who may create files in the folder plants a link to the user's file at the name the
// save used to write first. Every saver leaves the user's file as it was and saves a file, not
// a link; the planted link is left alone.
TEST_P(SavesPastLinks, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
  const Writer& writer = GetParam();
  const fs::path target = dir / "saved.file";
  fs::create_symlink(victim(), dir / "saved.file.tmp");

  EXPECT_EQ(writer.save(target), "");
  EXPECT_EQ(contents(victim()), kVictim);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << "the saved file is a link";
  EXPECT_GT(fs::file_size(target), 0u);
  EXPECT_EQ(entries(dir), (std::vector<fs::path>{"saved.file", "saved.file.tmp", "victim.txt"}));
}

// A link at the target itself is replaced by the saved file; its destination is not written.
TEST_P(SavesPastLinks, ALinkAtTheTargetIsReplacedNotFollowed) {
  const Writer& writer = GetParam();
  const fs::path target = dir / "saved.file";
  fs::create_symlink(victim(), target);

  EXPECT_EQ(writer.save(target), "");
  EXPECT_EQ(contents(victim()), kVictim);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  EXPECT_EQ(entries(dir), (std::vector<fs::path>{"saved.file", "victim.txt"}));
}

INSTANTIATE_TEST_SUITE_P(AllWriters, SavesPastLinks, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                           return std::string(info.param.name);
                         });

std::string caseName(const ::testing::TestParamInfo<Param>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + obstacleName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(AllWriters, Saves,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::Values(Obstacle::FullDisk,
                                                              Obstacle::ReadOnlyFolder,
                                                              Obstacle::FolderInTheWay)),
                         caseName);

}  // namespace
}  // namespace orv
