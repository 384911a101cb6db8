#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SettingsStore.h"

namespace orv {

// What the command line asks for. The whole argument text is one value.
struct CommandLineDecision {
  enum class Kind {
    Maker,    // "/a" or "/A"
    Partner,  // empty
    File,     // an existing configuration file; the edition follows from the stored start
    Help,     // anything else: the help box, then the end of the program
  };
  Kind kind = Kind::Partner;
  std::string path;  // Kind::File: the file's path without quotation marks
};

CommandLineDecision classifyCommandLine(const std::string& argumentText,
                                        const std::function<bool(const std::string&)>& exists);

// The help box shown for an unknown argument: title and its five lines, separated by single
// carriage returns.
inline constexpr const char* kHelpBoxTitle = "HELP";
std::string helpBoxText();

// What start-up decides from the command line and the stored options.
struct StartupChoice {
  bool makerEdition = false;
  int addressMode = 0;   // 0 one address per module, 1 one address per channel
  int language = 0;      // 0 English, 1 Czech
  bool monitor = false;  // the monitor switch
};

// The edition and the options it restores, storing "Pozice"/"Command" (and "Monitor" again
// when the monitor comes on) as start-up does.
StartupChoice chooseStartup(const CommandLineDecision& decision, SettingsStore& settings);

// The port to open at start: the stored "CommPort" when that port opened in the probe, else
// the first port that opened. `opened[n - 1]` tells whether port n opened. Nothing when none
// opened.
std::optional<int> chooseStartPort(const std::optional<std::string>& storedPort,
                                   const std::vector<bool>& opened);

}  // namespace orv
