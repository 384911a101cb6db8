/*
 * Turns the export and check command lines into work. A parsed ExportRequest is resolved into
 * ExportArgs (format, address mode, language), and a DeviceTree is built either from the bus (one
 * scan, then a read of every module) or from a .zar file through fileTree. The tree and its top
 * node then go to the PDF writer or the file writer. exportRequestIn runs the same parser over a
 * whole argv, so the caller can tell from the command line alone whether pages or a connection are
 * needed. check builds an online-tagged tree from a file, keeps the address check's conflict lines
 * and adds cue-row and relay-pair findings.
 */
#include "ExportCommands.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "BusCommands.h"
#include "check/AddressCheck.h"
#include "controlunit/CueRow.h"
#include "controlunit/KeyArea.h"
#include "controlunit/TargetNames.h"
#include "export/ExportWriters.h"
#include "export/ui/PagePainter.h"
#include "records/DeviceRecord.h"
#include "records/ZarRecords.h"
#include "scan/BusScan.h"
#include "scan/ReadAllModules.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"

namespace orv::cli {

namespace {

constexpr int kConflictText = 39;
enum class Format { Csv, Html, Text, Pdf };

// The request resolved to what the writers take: addressMode 0 for device addresses and 1 for
// channel addresses, language one of the text language constants, SOURCE and OUT copied as given.
struct ExportArgs {
  Format format = Format::Csv;
  int addressMode = 0;
  int language = kEnglish;
  std::string source, out;
};

std::string lower(std::string s) {
  // Each byte goes through unsigned char because a non-ASCII byte is negative as plain char, and
  // std::tolower is only defined for values an unsigned char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Format formatOfExtension(const std::string& path) {
  // The comparison ignores case, so "OUT.PDF" gives Pdf and "table.htm" gives Html; a path with no
  // extension or any other one, such as "out.xlsx", falls back to CSV.
  const std::string ext = lower(std::filesystem::path(path).extension().string());
  if (ext == ".htm" || ext == ".html") return Format::Html;
  if (ext == ".txt") return Format::Text;
  if (ext == ".pdf") return Format::Pdf;
  return Format::Csv;
}

// The names --format accepts: declareExport validates against this list and exportArgs maps from
// it, so adding a format here serves both.
constexpr std::pair<const char*, Format> kFormats[] = {
    {"csv", Format::Csv}, {"html", Format::Html}, {"txt", Format::Text}, {"pdf", Format::Pdf}};

// The request as the export takes it; the operands were counted by the parser.
ExportArgs exportArgs(const ExportRequest& request) {
  ExportArgs a;
  // Every caller checks for exactly two operands before this runs, so at() does not throw here.
  a.source = request.operands.at(0);
  a.out = request.operands.at(1);
  a.format = formatOfExtension(a.out);
  // The extension chooses first and a matching --format then overrides it, so "--format csv
  // out.pdf" writes CSV; an empty format matches no name and keeps the extension's choice.
  for (const auto& [name, f] : kFormats)
    if (request.format == name) a.format = f;
  a.addressMode = request.channelAddresses ? 1 : 0;
  a.language = request.czech ? kCzech : kEnglish;
  return a;
}

// The export part of a whole command line, parsed; nothing when it is no export or a mistake.
std::optional<ExportRequest> exportRequestIn(const std::vector<std::string>& argv) {
  // Only the arguments after the first "export" are parsed; anything before it never reaches the
  // export parser.
  const auto at = std::find(argv.begin(), argv.end(), "export");
  if (at == argv.end()) return std::nullopt;
  ExportRequest request;
  CLI::App app("", "export");
  // With CLI11's own help flag removed, a help request is seen only through parsed.help, and it is
  // treated like a mistake here.
  app.set_help_flag();
  declareExport(app, request);
  const ParseOutcome parsed = parseCommandLine(app, {at + 1, argv.end()});
  // A help request, a parse error or a command mistake all give no request, so the callers fall
  // back to their answers for a line that is no export.
  if (parsed.help || !parsed.error.empty() || !commandMistake(app, "export").empty())
    return std::nullopt;
  return request;
}

std::string baseNameOf(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace

DeviceTree fileTree(const std::string& baseName, const std::vector<std::string>& records,
                    const std::string& marker, int* fileNode) {
  DeviceTree tree;
  // The archive root hangs under node 0, the file node under it carries the record count, and each
  // distinct model gets one group keyed by baseName + model.
  const int archive =
      tree.add(0, kArchiveRootKey, kArchiveRootText, NodeTag::of(NodeKind::ArchiveRoot));
  const int file =
      tree.add(archive, baseName + kFileKeySuffix, baseName,
               NodeTag::counted(NodeKind::ArchiveFile, static_cast<int>(records.size())));
  for (const std::string& record : records) {
    const std::string model = field(record, kModelPos, kModelWidth);
    // findKey answers 0 when no node has the key, so a group is created the first time a model
    // appears; records of models A, B, A give two groups, A holding two leaves in file order.
    int group = tree.findKey(baseName + model);
    if (group == 0)
      group = tree.add(file, baseName + model, model, NodeTag::of(NodeKind::FileModelGroup));
    // Each leaf is named by the record's serial and carries marker + record; its key is left
    // empty.
    tree.add(group, {}, field(record, kSerialPos, kSerialWidth), marker + record);
  }
  // fileNode may be null when only the tree is wanted.
  if (fileNode) *fileNode = file;
  return tree;
}

const std::vector<UsageLine> kExportUsage = {
    {"export [--format csv|html|txt|pdf] [--address-mode device|channel]\n"
     "         [--language en|cz] SOURCE OUT",
     "the configuration table of SOURCE (a .zar file, no\nconnection needed, or bus) into OUT; "
     "without --format\nthe kind follows OUT's extension"},
};

void declareExport(CLI::App& command, ExportRequest& request) {
  // Each option checks its value in its callback and throws Mistake on anything outside its list,
  // so a request that parsed holds only known values.
  addValueOption(command, "--format", [&request](const std::string& v) {
    if (std::none_of(std::begin(kFormats), std::end(kFormats),
                     [&v](const auto& f) { return v == f.first; }))
      throw Mistake("--format takes csv, html, txt or pdf");
    request.format = v;
  });
  addValueOption(command, "--address-mode", [&request](const std::string& v) {
    if (v != "device" && v != "channel") throw Mistake("--address-mode takes device or channel");
    request.channelAddresses = v == "channel";
  });
  addValueOption(command, "--language", [&request](const std::string& v) {
    if (v != "en" && v != "cz") throw Mistake("--language takes en or cz");
    request.czech = v == "cz";
  });
  // SOURCE and OUT fill the same vector in that order; how many arrived is checked by the callers,
  // not here.
  addOperand(command, "SOURCE", request.operands);
  addOperand(command, "OUT", request.operands);
}

bool exportWritesPages(const ExportRequest& request) {
  // The operand count is checked here because exportArgs would throw on fewer than two; such a
  // request simply writes no pages.
  return request.operands.size() == 2 && exportArgs(request).format == Format::Pdf;
}

bool exportNeedsPages(const std::vector<std::string>& argv) {
  const auto request = exportRequestIn(argv);
  return request && exportWritesPages(*request);
}

bool runsWithoutConnection(const std::vector<std::string>& argv) {
  // check never needs a connection; any other command line without "export" does.
  if (std::find(argv.begin(), argv.end(), "check") != argv.end()) return true;
  if (std::find(argv.begin(), argv.end(), "export") == argv.end()) return false;
  const auto request = exportRequestIn(argv);
  // An export line that does not parse also counts as running without a connection; only an export
  // whose SOURCE is "bus" needs one.
  return !request || request->operands[0] != "bus";
}

int runExport(Link* link, Prompt& prompt, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err) {
  ExportRequest request;
  CLI::App app("", "export");
  app.set_help_flag();
  declareExport(app, request);
  const ParseOutcome parsed = parseCommandLine(app, args);
  std::string mistake = parsed.error.empty() ? commandMistake(app, "export") : parsed.error;
  // A help request replaces any other mistake, so "export --help" always gets this message and
  // exit 2.
  if (parsed.help) mistake = "export does not take the option --help";
  if (!mistake.empty()) {
    err << "orv-cli: " << mistake << "\n";
    return 2;
  }
  return runExport(link, prompt, request, out, err);
}

int runExport(Link* link, Prompt& prompt, const ExportRequest& request, std::ostream& out,
              std::ostream& err) {
  // A request filled by declareExport may hold any number of operands, so exactly two are required
  // before exportArgs is used.
  if (request.operands.size() != 2) {
    err << "orv-cli: export needs SOURCE (a .zar file or bus) and OUT\n";
    return 2;
  }
  const ExportArgs a = exportArgs(request);
  // The language is set before any tree is built or output is written.
  setLanguageOffset(a.language);
  DeviceTree tree;
  int node = 0;
  if (a.source == "bus") {
    // With no connection, "bus" is refused as a mistake in the arguments (exit 2), not as a bus
    // failure.
    if (!link) {
      err << "orv-cli: export bus needs a connection\n";
      return 2;
    }
    if (!scanOnce(*link, tree, err)) return 1;
    const ReadAllResult read = ObnovTagONL(*link, prompt, tree, ReadAllHooks{});
    for (const FailedModule& f : read.failed)
      err << "orv-cli: " << f.serial << " not read: " << f.error << "\n";
    // Every unread module is named first, then the whole export fails with exit 1, so no table is
    // written from a partly read bus.
    if (!read.failed.empty()) return 1;
    // For the bus tree node 1 is handed to the writers as the table's top; the file branch passes
    // its file node instead.
    node = 1;
  } else {
    const ConfigurationRead file = readConfigurationFile(a.source);
    if (!file.ok) {
      err << "orv-cli: " << printable(file.error) << "\n";
      return 2;
    }
    // Skipped lines only warn; the records that were read are still exported.
    if (!file.skipped.empty())
      err << "orv-cli: " << printable(file.skippedMessage(a.source)) << "\n";
    tree = fileTree(baseNameOf(a.source), file.records, NodeTag::fileRecord({}), &node);
  }
  const ExportSettings settings{a.addressMode, {','}};
  if (a.format == Format::Pdf) {
    const QString why =
        writePdf(QString::fromStdString(a.out), tree, node, settings, QDateTime::currentDateTime());
    if (!why.isEmpty()) {
      err << "orv-cli: " << why.toStdString() << "\n";
      return 1;
    }
  } else {
    const ExportKind kind = a.format == Format::Html   ? kExportHtml
                            : a.format == Format::Text ? kExportText
                                                       : kExportCsv;
    const ExportResult result = exportToFile(a.out, kind, tree, node, settings);
    if (!result.ok) {
      err << "orv-cli: " << result.error << "\n";
      return 1;
    }
  }
  // On success out gets only the output path, one line.
  out << a.out << "\n";
  return 0;
}

namespace {

// The findings of one control unit's cue rows.
void checkUnit(const TargetNames& names, const DeviceRecord& unit,
               std::vector<std::string>& findings) {
  // Keys run from 1 to the count fixed by the unit's firmware character. Rows are numbered from 1
  // in the findings, so the third row of key 2 of unit 12345 is reported as "12345 key 2 row 3: ".
  const KeyAreaShape shape = keyAreaShape(unit.firmwareChar());
  for (int key = 1; key <= shape.keys; ++key) {
    const std::vector<std::string> rows = cueRowsOf(unit.keyArea(key), shape);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string& row = rows[r];
      const int type = cueType(row);
      const int bank = digitsValue(keyField(row, kCueBank));
      const int address = digitsValue(keyField(row, kCueAddress));
      // Any negative value from the tail becomes 0 before it reaches the name lookups.
      const int parameter = std::max(0, digitsValue(cueRowTail(row)));
      const std::string where =
          unit.serial() + " key " + std::to_string(key) + " row " + std::to_string(r + 1) + ": ";
      const std::string target =
          "bank " + std::to_string(bank) + " address " + std::to_string(address);
      // Only dimmer, relay, IR, scene and the two key-enable cue types are checked; any other cue
      // type gives no finding.
      switch (type) {
        case kCueDimmer:
        case kCueRelay:
        case kCueIr:
          // A target exists unless names answers kNotExist; for an IR cue that does exist, the
          // entry's name is looked up as well.
          if (names.name(bank, address, type - 1, parameter) == kNotExist) {
            findings.push_back(where + "target " + target + " does not exist");
          } else if (type == kCueIr) {
            const std::string name = names.name(bank, address, kTargetIr, parameter);
            // An IR list entry whose name ends in " ()" counts as empty; the length test keeps
            // compare from starting before the string.
            if (name.size() >= 3 && name.compare(name.size() - 3, 3, " ()") == 0)
              findings.push_back(where + "IR list entry " + std::to_string(parameter) + " of " +
                                 target + " is empty");
          }
          break;
        case kCueScene:
          if (names.name(bank, address, kTargetScene, parameter) == kNotExist)
            findings.push_back(where + "scene start of key " + std::to_string(parameter) +
                               " of unit address " + std::to_string(address) +
                               ", which does not exist");
          break;
        case kCueEnableLevelOrUnit:
        case kCueEnableRelayOrIr:
          if (names.name(bank, address, type + 94, parameter) == kNotExist)
            findings.push_back(where + "key enable for " + target + ", which does not exist");
          break;
        default:
          break;
      }
    }
  }
}

void checkRelay(const DeviceRecord& relay, std::vector<std::string>& findings) {
  for (int k = 1; k <= relay.layout().channels; ++k) {
    const int function = relay.number(k, BlockField::Function);
    // A channel whose function is 4 or 5 and whose pair field holds its own number, such as
    // channel 3 paired with 3, is a finding.
    if ((function == 4 || function == 5) && relay.number(k, BlockField::RelayPair) == k)
      findings.push_back(relay.serial() + " channel " + std::to_string(k) + ": paired with itself");
  }
}

}  // namespace

int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Exit 2 means a mistake in the arguments or a file that cannot be read; otherwise the exit
  // tells only whether there were findings.
  if (args.size() != 1) {
    err << "orv-cli: check needs one FILE.zar\n";
    return 2;
  }
  // A file that is read but holds lines that are no module records gives findings, one a
  // line; one that cannot be read at all (or is far too long) is refused.
  const ConfigurationRead file = readConfigurationFile(args[0]);
  if (!file.ok && !file.noRecords) {
    err << "orv-cli: " << printable(file.error) << "\n";
    return 2;
  }
  std::vector<std::string> findings;
  for (const ZarLineProblem& p : file.skipped)
    findings.push_back("line " + std::to_string(p.line) + ": " + p.problem);
  // A file that was read but holds no records still runs the checks, with its error as one
  // finding, so it exits 1 rather than 2.
  if (file.noRecords) findings.push_back(file.error);
  int node = 0;
  // The records are tagged online, the marker the address check reads.
  const DeviceTree tree = fileTree(baseNameOf(args[0]), file.records, NodeTag::online(), &node);
  const AddressCheckResult check = KontrolAdr(tree);
  const std::string conflict = RE(kConflictText);
  // Of the address check's channel list, only the lines holding the conflict text become findings.
  for (const std::string& line : check.channelList)
    if (line.find(conflict) != std::string::npos) findings.push_back(line);
  // Target names are resolved against the file node, the same node fileTree reports back.
  const TargetNames names(tree, tree.node(node).text);
  for (int i = 1; i <= tree.count(); ++i) {
    // Node numbers run from 1 to count(); archive, file and model-group nodes are skipped, and
    // only bus-module nodes are read as records.
    if (nodeKindOf(tree.node(i).tag) != NodeKind::BusModule) continue;
    const DeviceRecord r(tree.node(i).record());
    if (r.layout().blockKind == BlockKind::KeyArea) checkUnit(names, r, findings);
    if (r.layout().blockKind == BlockKind::Relay) checkRelay(r, findings);
  }
  // Findings keep their order: skipped lines first, then address conflicts, then the findings of
  // each module in tree order.
  for (const std::string& f : findings) out << printable(f) << "\n";
  return findings.empty() ? 0 : 1;
}

}  // namespace orv::cli
