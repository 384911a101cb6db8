/*
 * Parses and runs "ir SERIAL learn" and "ir SERIAL send". learn waits for one IR report from the
 * interface, decodes it, and prints the code and its summary, naming the code when the IR library
 * file knows it. send asks the interface for its header and for the channel's block, takes the
 * bank and address from them, and sends an IR send frame for the list entry, echoing it as control
 * text. Mistakes in the arguments exit 2 before the bus is used; a bus that does not answer as
 * needed exits 1.
 */
#include "IrCommands.h"

#include <filesystem>
#include <optional>

#include "BusCommands.h"
#include "infrared/IrCapture.h"
#include "infrared/IrCode.h"
#include "infrared/IrLibrary.h"
#include "link/ControlText.h"
#include "link/Frame.h"
#include "text/Texts.h"

namespace orv::cli {

namespace {

std::optional<int> number(const std::string& s) {
  // Only 1 to 6 ASCII digits pass, so std::stoi never sees a sign or space and never overflows:
  // "007" gives 7, while "-1" and "1234567" give nothing.
  if (s.empty() || s.size() > 6) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoi(s);
}

bool isSerial(const std::string& s) {
  // A serial is exactly five digits, leading zeros kept, such as "01234".
  return s.size() == 5 && number(s).has_value();
}

// The data of a module answer: between the first STX and the closing ETB ETX.
std::string answerData(const std::string& answer) {
  const auto stx = answer.find(STX);
  // Drops the STX and the last two bytes: with STX at index 2 of a 10-byte answer, bytes 3 to 7
  // are returned. An answer too short for STX and two closing bytes gives an empty string.
  if (stx == std::string::npos || answer.size() < stx + 3) return {};
  return answer.substr(stx + 1, answer.size() - stx - 3);
}

int learn(Link& link, Clock& clock, const std::string& serial,
          const std::optional<std::string>& timeout, std::ostream& out, std::ostream& err) {
  // The default timeout is the library's millisecond constant in whole seconds.
  int timeoutS = kIrLearnTimeoutMs / 1000;
  if (timeout) {
    // A value that is no number becomes 0 and is refused with the zero below.
    timeoutS = number(*timeout).value_or(0);
    if (timeoutS <= 0) {
      err << "orv-cli: ir SERIAL learn takes only --timeout S (whole seconds above 0)\n";
      return 2;
    }
  }
  const IrCaptureResult r =
      captureIrReport(link, clock, serial, nullptr, static_cast<std::int64_t>(timeoutS) * 1000);
  // Any end other than a report is reported as no code arriving within the timeout.
  if (r.end != IrCaptureEnd::Report) {
    err << "orv-cli: no IR code came from " << serial << " within " << timeoutS << " s\n";
    return 1;
  }
  const std::string report = irReportOf(r.collected);
  const IrDecoded d = decodeIrReport(report);
  if (!d.ok) {
    // A report that does not decode is printed raw, as control text, after the text, and exits 1.
    err << RE(197) << toControlText(report) << "\n";
    return 1;
  }
  out << d.code << "\n";
  const std::string name =
      ZjistiJmenoIR(std::filesystem::path(kIrLibraryFileName), irLookupKey(d.code));
  const auto lines = irSummaryLines(d, name);
  // The library name stands before the summary only when the library knows the code.
  for (std::size_t i = name.empty() ? 1 : 0; i < lines.size(); ++i)
    out << printable(lines[i]) << "\n";
  return 0;
}

int send(Link& link, const IrRequest& request, std::ostream& out, std::ostream& err) {
  const std::string& serial = request.serial[0];
  // 0 for a value that is no number: refused below with the rest.
  const int entry = request.entry.size() == 1 ? number(request.entry[0]).value_or(0) : 0;
  const int channel = request.channel ? number(*request.channel).value_or(0) : 0;
  // ENTRY must be 1 to 64 and --channel 1 or 2; a missing or extra ENTRY counts as 0 and is
  // refused too.
  if (entry < 1 || entry > 64 || channel < 1 || channel > 2) {
    err << "orv-cli: ir SERIAL send needs an ENTRY 1-64 and --channel 1 or 2\n";
    return 2;
  }
  // The interface sends through what it has stored: its bank and the channel's address.
  const std::string header = answerData(link.LinkQuery(headerQuery(serial), true));
  const std::string block =
      answerData(link.LinkQuery(moduleCommand(static_cast<char>('0' + channel), serial), true));
  // The bank is the single digit after the header data's first character; a non-digit there gives
  // no bank.
  const auto bank = header.size() >= 2 ? number(header.substr(1, 1)) : std::nullopt;
  // A channel's answer repeats the command character before the channel's data.
  const auto address = block.size() >= 3 ? number(block.substr(1, 2)) : std::nullopt;
  if (!bank || !address) {
    err << "orv-cli: the IR interface " << serial << " did not tell its bank and address\n";
    return 1;
  }
  const std::string frame = irSendFrame(*bank, *address, entry);
  link.LinkSend(frame);
  out << toControlText(frame) << "\n";
  return 0;
}

}  // namespace

const std::vector<UsageLine> kIrUsage = {
    {"ir SERIAL learn [--timeout S]",
     "learn one IR code (30 s unless told) and print it, then\nits summary"},
    {"ir SERIAL send ENTRY --channel 1|2", "send IR list entry ENTRY through that channel"},
};

void declareIr(CLI::App& ir, IrRequest& request) {
  addOperand(ir, "SERIAL", request.serial);
  CLI::App* learn = addCommand(ir, "learn");
  addValueOption(*learn, "--timeout", [&request](const std::string& v) { request.timeout = v; });
  CLI::App* send = addCommand(ir, "send");
  addOperand(*send, "ENTRY", request.entry);
  addValueOption(*send, "--channel", [&request](const std::string& v) { request.channel = v; });
  for (CLI::App* step : {learn, send})
    step->preparse_callback([&request, step](std::size_t) { request.step = step->get_name(); });
  // At most one step is allowed; none leaves step empty, which runIr refuses.
  ir.require_subcommand(0, 1);
}

int runIr(Link& link, Clock& clock, const std::vector<std::string>& args, std::ostream& out,
          std::ostream& err) {
  IrRequest request;
  CLI::App app("", "ir");
  app.set_help_flag();
  declareIr(app, request);
  const ParseOutcome parsed = parseCommandLine(app, args);
  std::string mistake = parsed.error.empty() ? commandMistake(app, "ir") : parsed.error;
  // A help request replaces any other mistake, so "ir --help" always exits 2 with this message.
  if (parsed.help) mistake = "ir does not take the option --help";
  if (!mistake.empty()) {
    err << "orv-cli: " << mistake << "\n";
    return 2;
  }
  return runIr(link, clock, request, out, err);
}

int runIr(Link& link, Clock& clock, const IrRequest& request, std::ostream& out,
          std::ostream& err) {
  // SERIAL must be exactly five digits and a step must have been chosen; anything else is exit 2
  // before the bus is used.
  if (request.serial.size() != 1 || !isSerial(request.serial[0]) || request.step.empty()) {
    err << "orv-cli: ir needs a SERIAL, then learn [--timeout S] or send ENTRY --channel 1|2\n";
    return 2;
  }
  if (request.step == "learn")
    return learn(link, clock, request.serial[0], request.timeout, out, err);
  // Only "learn" and "send" can set the step, so anything that is not learn is send.
  return send(link, request, out, err);
}

}  // namespace orv::cli
