/*
 * Turns the command line and stored settings into start-up decisions. classifyCommandLine picks
 * the edition or a file, chooseStartup restores options and writes settings back, and
 * chooseStartPort picks a serial port. wholeNumber rejects any text that is not exactly one
 * number.
 */
#include "StartupRules.h"

#include <charconv>

namespace orv {
namespace {

std::optional<int> wholeNumber(const std::string& text) {
  int n = 0;
  const auto* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, n);
  // Rejects empty text and any trailing characters: "3a" and " 3" both give nothing, as from_chars
  // also refuses leading spaces and '+'.
  if (text.empty() || res.ec != std::errc() || res.ptr != end) return std::nullopt;
  return n;
}

}  // namespace

CommandLineDecision classifyCommandLine(const std::string& argumentText,
                                        const std::function<bool(const std::string&)>& exists) {
  if (argumentText == "/a" || argumentText == "/A") return {CommandLineDecision::Kind::Maker, {}};
  if (argumentText.empty()) return {CommandLineDecision::Kind::Partner, {}};
  std::string path = argumentText;
  // A leading quote strips the first and last character, whatever the last one is; a lone '"'
  // becomes empty and leads to Help.
  if (path.front() == '"') path = path.size() >= 2 ? path.substr(1, path.size() - 2) : "";
  if (path.empty() || !exists(path)) return {CommandLineDecision::Kind::Help, {}};
  return {CommandLineDecision::Kind::File, path};
}

std::string helpBoxText() {
  return "Command line:\r"
         "ORV.exe /A    - for Morvena\r"
         "ORV.exe         - for Tavik\r"
         "ORV.exe \"file *.zar\" - load this file to ORV\r"
         "another value - this help";
}

StartupChoice chooseStartup(const CommandLineDecision& decision, SettingsStore& settings) {
  using namespace settings;
  bool maker = decision.kind == CommandLineDecision::Kind::Maker;
  if (decision.kind == CommandLineDecision::Kind::File)
    maker = !settings.valueOr(kPozice, kCommand, "").empty();

  StartupChoice choice;
  choice.makerEdition = maker;
  // Stored on every start, so the next file start follows this edition.
  settings.setValue(kPozice, kCommand, maker ? "/a" : "");
  if (!maker) return choice;  // address mode 0, English, monitor off

  const auto mode = wholeNumber(settings.valueOr(kNastaveni, kMod, ""));
  // Any stored mode other than exactly 1, including unreadable text, gives mode 0.
  choice.addressMode = mode && *mode == 1 ? 1 : 0;
  const std::string rec = settings.valueOr(kNastaveni, kRec, "");
  choice.language = rec == "1" ? 1 : 0;
  if (settings.valueOr(kNastaveni, kMonitor, "") == "1") {
    choice.monitor = true;
    settings.setValue(kNastaveni, kMonitor, "1");
  }
  return choice;
}

std::optional<int> chooseStartPort(const std::optional<std::string>& storedPort,
                                   const std::vector<bool>& opened) {
  if (storedPort) {
    const auto n = wholeNumber(*storedPort);
    // With opened {true, false, true}, stored "3" gives 3, while stored "2" or "9" falls through
    // to the first opened port, 1.
    if (n && *n >= 1 && *n <= static_cast<int>(opened.size()) && opened[*n - 1]) return *n;
  }
  for (std::size_t i = 0; i < opened.size(); ++i)
    if (opened[i]) return static_cast<int>(i) + 1;
  return std::nullopt;
}

}  // namespace orv
