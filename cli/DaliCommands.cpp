/*
 * Runs the dali command against a DALI gateway: it gives its ballasts short addresses, scans which
 * addresses answer, and changes or prints one ballast's groups. declareDali turns the command line
 * into a DaliRequest, either inside the program's own parse or through runDali from raw arguments.
 * The request overload then builds DaliProcedures that query through the link. AddressingPrompt
 * answers the addressing's questions, and each change is wrapped in a write-journal operation for
 * the gateway. Exit status is 0 when done, 1 when failed or held back, and 2 for wrong usage.
 */
#include "DaliCommands.h"

#include <cstdlib>
#include <functional>

#include "JournalCommands.h"
#include "dali/DaliGateway.h"
#include "dali/DaliProcedures.h"
#include "link/WriteGuard.h"
#include "text/Texts.h"

namespace orv::cli {
namespace {

// The addressing's own questions answered by the command's options; the link's questions go
// to orv-cli's policy.
class AddressingPrompt : public Prompt {
 public:
  AddressingPrompt(Prompt& link, bool deleteAddresses, std::ostream& log)
      : link_(link), deleteAddresses_(deleteAddresses), log_(log) {}

  Answer ask(const std::string& text, Buttons buttons) override {
    // Only the texts RE(177) and RE(178) are answered here, each logged with its answer. The
    // answer to RE(177) follows deleteAddresses, which runDali sets unless --keep-addresses was
    // given.
    if (text == RE(177)) return logged(text, deleteAddresses_ ? Answer::Yes : Answer::No);
    // A ballast that keeps refusing its address: give up rather than loop.
    if (text == RE(178)) return logged(text, Answer::Cancel);
    return link_.ask(text, buttons);
  }
  // Messages from the procedures go to the log stream, which runDali makes err, so out keeps only
  // the results.
  void message(const std::string& text) override { log_ << text << "\n"; }

 private:
  Answer logged(const std::string& text, Answer answer) {
    log_ << text << " "
         << (answer == Answer::Yes  ? "Yes"
             : answer == Answer::No ? "No"
                                    : "Cancel")
         << "\n";
    return answer;
  }

  Prompt& link_;
  bool deleteAddresses_;
  std::ostream& log_;
};

bool isSerial(const std::string& s) {
  // A serial is exactly five decimal digits: "1234" and "12a45" are both refused.
  if (s.size() != 5) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<int> numberIn(const std::string& s, int lowest, int highest) {
  // Only one or two digits pass, so "007" and "-1" fail before the range test, while "07" gives 7.
  if (s.empty() || s.size() > 2) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  const int n = std::atoi(s.c_str());
  if (n < lowest || n > highest) return std::nullopt;
  return n;
}

int usage(std::ostream& err, const std::string& what) {
  err << "orv-cli: dali " << what << " (orv-cli --help tells the dali commands)\n";
  return 2;
}

// The line was lost: the procedure stopped where it was.
int lineLost(const DaliProcedures& dali, std::ostream& err) {
  err << "orv-cli: " << kDaliFoundingError << ": " << dali.lineLost() << "\n";
  return 1;
}

int address(DaliProcedures& dali, std::ostream& out, std::ostream& err) {
  // A negative count means the procedure stopped; lineLost() tells a lost line apart from a
  // cancel.
  const int n = dali.DaliAddressAll();
  if (n < 0) {
    if (!dali.lineLost().empty()) return lineLost(dali, err);
    err << "orv-cli: addressing cancelled\n";
    return 1;
  }
  // Ballasts left without an address give only a warning. The line is checked after each call
  // because any of these calls can lose it.
  const bool unaddressed = dali.DaliCheckUnaddressed();
  if (!dali.lineLost().empty()) return lineLost(dali, err);
  if (unaddressed) err << "orv-cli: ballasts without short address remain\n";
  const std::string scan = dali.DaliScanAddresses();
  if (!dali.lineLost().empty()) return lineLost(dali, err);
  out << "found " << n << "\n";
  out << scan << "\n";
  if (n == 0) {
    err << "orv-cli: " << RE(179) << "\n";
    return 1;
  }
  // The scan's first two characters are read as a number, "03A010203" giving 3. If that differs
  // from expectedTotal(), the command exits 1 even though addressing ran.
  if (std::atoi(scan.substr(0, 2).c_str()) != dali.expectedTotal()) {
    err << "orv-cli: the scan does not agree with the number addressed\n";
    return 1;
  }
  return 0;
}

// `changing(run)` runs the changes as the journal allows them (their exit status, else 1).
int groups(DaliProcedures& dali, const std::vector<std::string>& group, std::ostream& out,
           std::ostream& err, const std::function<int(std::function<int()>)>& changing) {
  const auto shortAddress = numberIn(group[0], 0, kDaliMaxShortAddress);
  if (!shortAddress) return usage(err, "groups: SHORT is 0 to 63");
  // Every change is checked before any is made, so a single bad one leaves the ballast untouched.
  for (std::size_t i = 1; i < group.size(); ++i) {
    const std::string& a = group[i];
    const auto g = a.size() > 1 ? numberIn(a.substr(1), 1, 16) : std::nullopt;
    if ((a[0] != '+' && a[0] != '-') || !g)
      return usage(err, "groups: a change is +G or -G, G 1 to 16");
  }
  const auto change = [&] {
    for (std::size_t i = 1; i < group.size(); ++i)
      dali.setGroupMember(*shortAddress, *numberIn(group[i].substr(1), 1, 16) - 1,
                          group[i][0] == '+');
    return 0;
  };
  // Without changes no journal entry is made and the groups are only read. A change the journal
  // holds back gives 1 before any reading.
  if (group.size() > 1 && changing(change) != 0) return 1;
  const auto mask = dali.readGroups(*shortAddress);
  if (!dali.lineLost().empty()) return lineLost(dali, err);
  if (!mask) {
    err << "orv-cli: " << kDaliGroupsSilent << "\n";
    return 1;
  }
  out << "groups:";
  // Bit g of the mask is group g+1, so a mask of 5 prints "groups: 1 3".
  for (int g = 0; g < 16; ++g)
    if (*mask >> g & 1) out << " " << g + 1;
  out << "\n";
  return 0;
}

}  // namespace

const std::vector<UsageLine> kDaliUsage = {
    {"dali SERIAL address [--keep-addresses] [--new-only]",
     "give the ballasts behind DALI gateway SERIAL short\naddresses; print the number found and "
     "the scan"},
    {"dali SERIAL scan", "print which short addresses answer (\"03A010203\")"},
    {"dali SERIAL groups SHORT [+G|-G ...]",
     "add a ballast to or remove it from groups 1 to 16,\nthen print its groups"},
};

void declareDali(CLI::App& dali, DaliRequest& request) {
  addOperand(dali, "SERIAL", request.serial);
  CLI::App* address = addCommand(dali, "address");
  address->add_flag("--keep-addresses", request.keepAddresses);
  address->add_flag("--new-only", request.newOnly);
  CLI::App* scan = addCommand(dali, "scan");
  CLI::App* groups = addCommand(dali, "groups");
  addOperand(*groups, "SHORT", request.group);
  // "-G" is no option: a negative number is taken as an operand.
  addOperand(*groups, "+G|-G", request.group, true, true);
  // Each step writes its name into request.step as it is parsed, which is how the request overload
  // learns what to do.
  for (CLI::App* step : {address, scan, groups})
    step->preparse_callback([&request, step](std::size_t) { request.step = step->get_name(); });
  // Zero steps are allowed through so that commandMistake can name the missing step as "takes
  // address, scan or groups".
  dali.require_subcommand(0, 1);
}

int runDali(Link& link, Clock& clock, Prompt& prompt, const std::vector<std::string>& args,
            std::ostream& out, std::ostream& err) {
  DaliRequest request;
  CLI::App app("", "dali");
  // set_help_flag() with no name removes help from this app. Its steps still take --help, which is
  // then refused below rather than answered.
  app.set_help_flag();
  declareDali(app, request);
  const ParseOutcome parsed = parseCommandLine(app, args);
  // A parse error wins; otherwise commandMistake names missing or surplus arguments, with "dali"
  // as the path.
  std::string mistake = parsed.error.empty() ? commandMistake(app, "dali") : parsed.error;
  if (parsed.help) mistake = "dali does not take the option --help";
  if (!mistake.empty())
    return usage(err, mistake.rfind("dali ", 0) == 0 ? mistake.substr(5) : mistake);
  return runDali(link, clock, prompt, request, out, err);
}

int runDali(Link& link, Clock& clock, Prompt& prompt, const DaliRequest& request, std::ostream& out,
            std::ostream& err) {
  // The request may not have passed through the parse, so the number and form of its serials are
  // checked here again.
  if (request.serial.size() != 1 || !isSerial(request.serial[0]))
    return usage(err, "needs SERIAL and what to do");
  AddressingPrompt questions(prompt, !request.keepAddresses, err);
  DaliProcedures dali(
      request.serial[0], [&link](const std::string& text) { return link.LinkQuery(text, true); },
      clock, questions);
  dali.setAddressing(DaliAddressing{request.newOnly});
  // The procedures judge whether the line was lost from the link's last query.
  dali.setLineCheck([&link] { return link.lastQuery(); });
  // Addressing and group changes change the ballasts behind the gateway: the gateway's entry in
  // the write journal comes first.
  const auto changing = [&](const char* operationName, auto run) {
    // The WriteOperation lives until run returns, so the journal entry covers the whole change.
    // When the journal holds the gateway back, nothing is sent and the command exits 1.
    WriteOperation op(link, operationName);
    if (!op.change(request.serial[0])) {
      err << "orv-cli: gateway " << request.serial[0] << ": " << kHeldBackByJournal << "\n";
      return 1;
    }
    return run();
  };
  if (request.step == "address")
    return changing(operation::kDaliAddressing, [&] { return address(dali, out, err); });
  if (request.step == "scan") {
    const std::string scan = dali.DaliScanAddresses();
    if (!dali.lineLost().empty()) return lineLost(dali, err);
    out << scan << "\n";
    return 0;
  }
  // groups with no SHORT, a step that was never set, or any other step falls through to the usage
  // message and exit 2.
  if (request.step == "groups" && !request.group.empty())
    return groups(dali, request.group, out, err, [&](auto run) {
      return changing(operation::kDaliGroups, run);
    });
  return usage(err, "knows address, scan and groups");
}

}  // namespace orv::cli
