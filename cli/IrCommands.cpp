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
  if (s.empty() || s.size() > 6) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoi(s);
}

bool isSerial(const std::string& s) {
  return s.size() == 5 && number(s).has_value();
}

// The data of a module answer: between the first STX and the closing ETB ETX.
std::string answerData(const std::string& answer) {
  const auto stx = answer.find(STX);
  if (stx == std::string::npos || answer.size() < stx + 3) return {};
  return answer.substr(stx + 1, answer.size() - stx - 3);
}

int learn(Link& link, Clock& clock, const std::string& serial, const std::vector<std::string>& rest,
          std::ostream& out, std::ostream& err) {
  int timeoutS = kIrLearnTimeoutMs / 1000;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const int value = i + 1 < rest.size() ? number(rest[i + 1]).value_or(0) : 0;
    if (rest[i] == "--timeout" && value > 0) {
      timeoutS = value;
      ++i;
    } else {
      err << "orv-cli: ir SERIAL learn takes only --timeout S (whole seconds above 0)\n";
      return 2;
    }
  }
  const IrCaptureResult r =
      captureIrReport(link, clock, serial, nullptr, static_cast<std::int64_t>(timeoutS) * 1000);
  if (r.end != IrCaptureEnd::Report) {
    err << "orv-cli: no IR code came from " << serial << " within " << timeoutS << " s\n";
    return 1;
  }
  const std::string report = irReportOf(r.collected);
  const IrDecoded d = decodeIrReport(report);
  if (!d.ok) {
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

int send(Link& link, const std::string& serial, const std::vector<std::string>& rest,
         std::ostream& out, std::ostream& err) {
  std::optional<int> entry, channel;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--channel" && i + 1 < rest.size()) {
      channel = number(rest[++i]);
      if (!channel) channel = 0;
    } else if (!entry) {
      entry = number(rest[i]);
      if (!entry) entry = 0;
    } else {
      entry = 0;
    }
  }
  if (!entry || *entry < 1 || *entry > 64 || !channel || *channel < 1 || *channel > 2) {
    err << "orv-cli: ir SERIAL send needs an ENTRY 1-64 and --channel 1 or 2\n";
    return 2;
  }
  // The interface sends through what it has stored: its bank and the channel's address.
  const std::string header = answerData(link.LinkQuery(headerQuery(serial), true));
  const std::string block =
      answerData(link.LinkQuery(moduleCommand(static_cast<char>('0' + *channel), serial), true));
  const auto bank = header.size() >= 2 ? number(header.substr(1, 1)) : std::nullopt;
  // A channel's answer repeats the command character before the channel's data.
  const auto address = block.size() >= 3 ? number(block.substr(1, 2)) : std::nullopt;
  if (!bank || !address) {
    err << "orv-cli: the IR interface " << serial << " did not tell its bank and address\n";
    return 1;
  }
  const std::string frame = irSendFrame(*bank, *address, *entry);
  link.LinkSend(frame);
  out << toControlText(frame) << "\n";
  return 0;
}

}  // namespace

int runIr(Link& link, Clock& clock, const std::vector<std::string>& args, std::ostream& out,
          std::ostream& err) {
  if (args.size() < 2 || !isSerial(args[0])) {
    err << "orv-cli: ir needs a SERIAL, then learn [--timeout S] or send ENTRY --channel 1|2\n";
    return 2;
  }
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (args[1] == "learn") return learn(link, clock, args[0], rest, out, err);
  if (args[1] == "send") return send(link, args[0], rest, out, err);
  err << "orv-cli: ir takes learn or send, not " << args[1] << "\n";
  return 2;
}

}  // namespace orv::cli
