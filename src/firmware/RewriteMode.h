#pragma once

#include <cstddef>
#include <string>

#include "records/RewriteCodes.h"

namespace orv {

// Switching a control unit into its rewrite mode and handing the port to the burn program.

// Only control units (kind letter E) can be switched.
inline constexpr char kRewriteKind = 'E';

// The burn program's settings file, its section and key; at most this many characters of the
// path are read.
inline constexpr const char* kBurnProgramSettingsFile = "WayToBurnProgram.ini";
inline constexpr const char* kBurnProgramSection = "MAIN";
inline constexpr const char* kBurnProgramKey = "WayToBurnProgram";
inline constexpr std::size_t kBurnProgramPathLimit = 260;

// Texts of the hand-off.
inline constexpr int kTextNotSupported = 172;
inline constexpr int kTextSwitchFailed = 173;
inline constexpr int kTextRunBurnProgram = 174;

// The stored path of the burn program as far as it is read.
std::string limitBurnProgramPath(const std::string& path);

// What the hand-off does next. The runner performs the action and reports its outcome.
enum class HandOffAction {
  ShowNotSupported,      // text 172; the end
  StopRefresh,           // the one-second refresh stops, pending events run
  SendRequest,           // the rewrite request with code(): report the answer
  ShowSwitchFailed,      // the refresh restarts, text 173; the end
  AskRunProgram,         // text 174 Yes/No: report the answer
  EndProgram,            // hide the download bar and close the main window; the end
  ReadProgramPath,       // from the settings file: report whether the file at it exists
  ChooseProgram,         // the open-file dialog: report whether an existing file was chosen
  StoreProgramPath,      // the chosen path into the settings file
  HideWindowClosePort,   // the main window hides, the serial port closes
  RunProgram,            // start the burn program and report when its process has ended
  ReopenPortShowWindow,  // the serial port opens again, the main window shows
  Reload,                // "&Reload": the bus is scanned again
  RestartRefresh,        // the one-second refresh runs again; the end
  Finished,
};

// The hand-off's steps without I/O: the runner asks current(), performs it and calls the one
// report that belongs to it (or next() for actions without an outcome).
class HandOffSequence {
 public:
  HandOffSequence(char kindLetter, std::string serial);

  HandOffAction current() const { return action_; }
  // The request frame text of SendRequest.
  std::string request() const { return rewriteRequest(serial_, code_); }
  int code() const { return code_; }
  // The text number of a message or question step (0 for the others).
  int text() const;
  // True when the program's path was chosen in this run (errors of the last steps are then
  // not reported).
  bool pathChosen() const { return pathChosen_; }

  void next();
  void answer(const std::string& answer);
  void runProgram(bool yes);
  void programFound(bool exists);
  void programChosen(bool chosen);

 private:
  std::string serial_;
  HandOffAction action_;
  int code_ = 0;
  bool pathChosen_ = false;
};

}  // namespace orv
