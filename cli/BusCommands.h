#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "link/Link.h"
#include "tree/DeviceTree.h"

namespace orv::cli {

// Each command writes what it found to `out` and its messages to `err`, and returns the exit
// status: 0 done, 1 failed, 2 a mistake in its arguments. A command succeeds only when what it
// printed or wrote is what the modules hold; otherwise it names the module that failed, or says
// that the line is disturbed.

// scan: prints model and serial number of every module on the bus: two scans in a row must
// find the same modules, and each module is confirmed by its header query.
int runScan(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err);
// read SERIAL: scans, reads that module and prints its record.
int runRead(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err);
// backup FILE.zar: checks that the file can be written, scans as scan does, reads every module
// and writes the configuration file; nothing is written unless every module was read.
int runBackup(Link& link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err);

// Scans the bus into the tree and takes the list only when two scans find the same modules;
// false (and a message on `err`) when they never agree, the line is disturbed or no module
// answered.
bool scanTwice(Link& link, DeviceTree& tree, std::ostream& err);
// One scan that does not wait out a second silence at its end: the modules it found, which may
// lack one whose answer was lost; false (and a message) when no module answered.
bool scanOnce(Link& link, DeviceTree& tree, std::ostream& err);
// The module nodes of a scanned tree, in tree order.
std::vector<int> moduleNodes(const DeviceTree& tree);

// Record bytes for the terminal: names in UTF-8; control characters, "<" and bytes without a
// character in the code page as the control text writes them (<STX>, <x3C>), so that what is
// printed tells the bytes exactly.
std::string printable(const std::string& bytes);

}  // namespace orv::cli
