#pragma once

#include <string>
#include <vector>

#include "link/Link.h"

namespace orv::cli {

// scan: prints model and serial number of every module on the bus.
int runScan(Link& link, Prompt& prompt, const std::vector<std::string>& args);
// read SERIAL: scans, reads that module and prints its record.
int runRead(Link& link, Prompt& prompt, const std::vector<std::string>& args);
// backup FILE.zar: scans, reads every module and writes the configuration file.
int runBackup(Link& link, Prompt& prompt, const std::vector<std::string>& args);

}  // namespace orv::cli
