#include "DaliCommands.h"

#include <cstdlib>

#include "dali/DaliGateway.h"
#include "dali/DaliProcedures.h"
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
    if (text == RE(177)) return logged(text, deleteAddresses_ ? Answer::Yes : Answer::No);
    // A ballast that keeps refusing its address: give up rather than loop.
    if (text == RE(178)) return logged(text, Answer::Cancel);
    return link_.ask(text, buttons);
  }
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
  if (s.size() != 5) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<int> numberIn(const std::string& s, int lowest, int highest) {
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
  const int n = dali.DaliAddressAll();
  if (n < 0) {
    if (!dali.lineLost().empty()) return lineLost(dali, err);
    err << "orv-cli: addressing cancelled\n";
    return 1;
  }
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
  if (std::atoi(scan.substr(0, 2).c_str()) != dali.expectedTotal()) {
    err << "orv-cli: the scan does not agree with the number addressed\n";
    return 1;
  }
  return 0;
}

int groups(DaliProcedures& dali, const std::vector<std::string>& args, std::ostream& out,
           std::ostream& err) {
  if (args.size() < 3) return usage(err, "groups needs a SHORT address");
  const auto shortAddress = numberIn(args[2], 0, kDaliMaxShortAddress);
  if (!shortAddress) return usage(err, "groups: SHORT is 0 to 63");
  for (std::size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto g = a.size() > 1 ? numberIn(a.substr(1), 1, 16) : std::nullopt;
    if ((a[0] != '+' && a[0] != '-') || !g)
      return usage(err, "groups: a change is +G or -G, G 1 to 16");
  }
  for (std::size_t i = 3; i < args.size(); ++i)
    dali.setGroupMember(*shortAddress, *numberIn(args[i].substr(1), 1, 16) - 1, args[i][0] == '+');
  const auto mask = dali.readGroups(*shortAddress);
  if (!dali.lineLost().empty()) return lineLost(dali, err);
  if (!mask) {
    err << "orv-cli: " << kDaliGroupsSilent << "\n";
    return 1;
  }
  out << "groups:";
  for (int g = 0; g < 16; ++g)
    if (*mask >> g & 1) out << " " << g + 1;
  out << "\n";
  return 0;
}

}  // namespace

int runDali(Link& link, Clock& clock, Prompt& prompt, const std::vector<std::string>& args,
            std::ostream& out, std::ostream& err) {
  if (args.size() < 2 || !isSerial(args[0])) return usage(err, "needs SERIAL and what to do");
  bool keep = false;
  bool newOnly = false;
  const std::string& what = args[1];
  if (what == "address") {
    for (std::size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--keep-addresses")
        keep = true;
      else if (args[i] == "--new-only")
        newOnly = true;
      else
        return usage(err, "address does not take " + args[i]);
    }
  } else if (what == "scan") {
    if (args.size() != 2) return usage(err, "scan takes no arguments");
  } else if (what != "groups") {
    return usage(err, "knows address, scan and groups, not " + what);
  }
  AddressingPrompt questions(prompt, !keep, err);
  DaliProcedures dali(
      args[0], [&link](const std::string& text) { return link.LinkQuery(text, true); }, clock,
      questions);
  dali.setAddressing(DaliAddressing{newOnly});
  dali.setLineCheck([&link] { return link.lastQuery(); });
  if (what == "address") return address(dali, out, err);
  if (what == "scan") {
    const std::string scan = dali.DaliScanAddresses();
    if (!dali.lineLost().empty()) return lineLost(dali, err);
    out << scan << "\n";
    return 0;
  }
  return groups(dali, args, out, err);
}

}  // namespace orv::cli
