#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "firmware/RewriteMode.h"
#include "widgets/PortLease.h"
#include "widgets/Tool.h"

class QProcess;

namespace orv {

// The hand-off of a control unit to the burn program ("Firmware Transcription" of the Functions
// menu): the rewrite request over the bus, the burn program's path from its settings file (or
// the open-file dialog), the port given to the program while it runs and taken back after.
// The window is hidden while the program runs; the program's end arrives as the process's
// finished signal, so nothing waits in a loop.
class BurnProgramHandOff : public QObject {
  Q_OBJECT
 public:
  BurnProgramHandOff(const ToolContext& context, QObject* parent);

  // Runs the hand-off for the module whose record is given (a DeviceRecord).
  void start(const std::string& record);
  bool running() const { return sequence_.has_value(); }

  // The settings file of the burn program's path, in the folder of the user's files, where it
  // is written; the one read (the earlier place while that folder has none).
  QString settingsFile() const;
  QString settingsFileToRead() const;
  // Replaces the open-file dialog (tests): the chosen path, or empty for Cancel.
  void setProgramChooser(std::function<QString()> choose) { choose_ = std::move(choose); }

 signals:
  void programStarted();
  void finished();

 private:
  void run();
  void perform(HandOffAction action);
  QString chooseProgram();
  void endProgram();
  QString settingsFolder() const;

  ToolContext context_;
  // The port lent to the burn program while it runs; ending it opens the port again.
  std::unique_ptr<PortLease> lease_;
  std::optional<HandOffSequence> sequence_;
  QString program_;
  std::function<QString()> choose_;
  QPointer<QProcess> process_;
};

class FirmwareTool : public Tool {
 public:
  void createActions(const ToolContext& context) override;
  void nodeSelected(int index) override { node_ = index; }

 private:
  ToolContext context_;
  BurnProgramHandOff* handOff_ = nullptr;
  int node_ = 0;
};

}  // namespace orv
