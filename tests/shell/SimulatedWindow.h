#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "VirtualClock.h"
#include "scan/SettingsStore.h"
#include "shell/MainWindow.h"
#include "support/ScriptedPrompt.h"
#include "tree/ui/DeviceTreeView.h"

namespace orv::test {

// The main window on the simulated demo bus and the virtual clock, with settings in memory,
// scripted answers and a folder of its own; what the window tests share.
struct SimulatedWindow {
  // Starts the maker's edition (or the edition of the command line given); the test's current
  // folder is kept.
  void startWindow(const QString& argumentText = "/a") {
    ShellEnvironment env;
    env.settings = &settings;
    env.prompt = &prompt;
    env.programFolder = programFolder.isEmpty() ? folder.path() : programFolder;
    env.documentsFolder =
        documentsFolder.isEmpty() ? folder.filePath("documents") : documentsFolder;
    env.journalFolder = journalFolder.isEmpty() ? folder.filePath("journal") : journalFolder;
    env.serialProbe = [](int) { return false; };
    env.simulate = true;
    env.clock = &clock;
    env.restart = [] {};
    env.chooseFile = chooseFile;
    env.askText = askText;
    env.askDevicePath = askDevicePath;
    window = std::make_unique<MainWindow>(env);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(window->startUp(argumentText));
    QDir::setCurrent(before);
  }

  // The window started and shown with every group of the tree open, as a person sees it.
  void startShownWindow() {
    startWindow();
    window->show();
    window->tree()->expandAll();
    runPostedEvents();
  }

  // Selects the first module of a model group of the demo bus; its node.
  int selectFirst(const std::string& model) {
    const DeviceTree& tree = window->treeModel();
    const int group = tree.findKey(model);
    EXPECT_NE(group, 0) << model;
    if (group == 0) return 0;
    const int node = tree.children(group).front();
    window->tree()->selectNode(node);
    return node;
  }

  // Clicks the first module of a model group where a person sees it in the tree; its node.
  int clickFirst(const std::string& model) {
    const DeviceTree& tree = window->treeModel();
    const int group = tree.findKey(model);
    EXPECT_NE(group, 0) << model;
    if (group == 0) return 0;
    const int node = tree.children(group).front();
    auto* view = window->tree();
    QTreeWidgetItem* item = view->item(node);
    EXPECT_NE(item, nullptr) << model;
    if (!item) return 0;
    view->scrollToItem(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
    return node;
  }

  // Lets the events the last steps posted run.
  static void runPostedEvents() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // The file dialogs and the input box (nullptr: the real ones).
  std::function<std::optional<QString>(bool save, const QString& proposal)> chooseFile;
  std::function<std::optional<QString>(const QString& label, const QString& proposal)> askText;
  // "Other device...": the path typed (nullptr: the input box).
  std::function<std::optional<QString>(const QString& current)> askDevicePath;

  QTemporaryDir folder;
  sim::VirtualClock clock;
  MemorySettings settings;
  ScriptedPrompt prompt;
  std::unique_ptr<MainWindow> window;
  // The program's folder and the user's documents folder (empty: the test's folder, and
  // "documents" in it, so that no test reaches the user's own).
  QString programFolder;
  QString documentsFolder;
  // The write journal's folder (empty: "journal" in the test's folder).
  QString journalFolder;
};

}  // namespace orv::test
