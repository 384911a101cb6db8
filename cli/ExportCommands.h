#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "link/Link.h"
#include "tree/DeviceTree.h"

namespace orv::cli {

// export [--format csv|html|txt|pdf] [--address-mode device|channel] [--language en|cz]
// SOURCE OUT: the configuration table of a .zar file (as its archive node) or of the bus
// ("bus": scanned and read first) into OUT, the same bytes the program writes. Without
// --format the kind follows OUT's extension (.htm/.html, .txt, .pdf, else CSV).
// `link` is null when no connection was given; SOURCE "bus" needs one.
struct ExportRequest {
  std::string format;                 // --format: "csv", "html", "txt", "pdf"; empty: by OUT
  bool channelAddresses = false;      // --address-mode channel
  bool czech = false;                 // --language cz
  std::vector<std::string> operands;  // SOURCE OUT
};

// The export command's options and operands, filling `request`.
void declareExport(CLI::App& command, ExportRequest& request);
extern const std::vector<UsageLine> kExportUsage;

int runExport(Link* link, Prompt& prompt, const ExportRequest& request, std::ostream& out,
              std::ostream& err);
// The same from the arguments after "export", parsed as `declareExport` declares them.
int runExport(Link* link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err);
// True when the request writes pages (a PDF).
bool exportWritesPages(const ExportRequest& request);

// check FILE.zar: the address check's conflict lines and the findings no other check gives
// (cue rows to targets that do not exist, IR rows to empty list entries, scene starts to a
// unit or key that does not exist, relay channels paired with themselves), one a line. Exit 0
// clean, 1 with findings, 2 when the file cannot be read.
int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// True when the command line asks for pages (a PDF), which need the graphical application.
bool exportNeedsPages(const std::vector<std::string>& argv);
// True when the command runs without a connection (check, export of a .zar file).
bool runsWithoutConnection(const std::vector<std::string>& argv);

// A tree holding a configuration file as the archive shows it: the node `fileNode` (the file's
// base name) with its records under their model groups, marked `marker` ("SOU" in the archive,
// "ONL" for the address check).
DeviceTree fileTree(const std::string& baseName, const std::vector<std::string>& records,
                    const std::string& marker, int* fileNode);

}  // namespace orv::cli
