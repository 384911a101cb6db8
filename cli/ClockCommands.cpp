/*
 * Runs two commands that address one control unit by its five-digit serial. clock reads the unit's
 * date and time and compares it with the PC's, setting it first when --set is given; run-key sends
 * a key-start frame built from the unit's header answer. Both return 2 for bad operands before any
 * bus traffic, 1 when the unit does not answer or answers in an unexpected form, and 0 otherwise.
 * The set command is sent only after the WriteOperation accepts the change for that serial.
 */
#include "ClockCommands.h"

#include "JournalCommands.h"
#include "controlunit/KeyStart.h"
#include "controlunit/UnitClock.h"
#include "link/ControlText.h"
#include "link/Frame.h"
#include "link/WriteGuard.h"
#include "records/ModuleReader.h"
#include "text/Texts.h"

namespace orv::cli {

namespace {

constexpr int kTextErrorTime = 134;
// The control unit's header answer: firmware, bank, filter, long press, boot scene, flags, then
// the unit address as two digits.
constexpr std::size_t kUnitHeaderData = 8;
// Offsets into the header answer data: the bank is one character at 1 and the unit address two
// characters from 6.
constexpr std::size_t kHeaderBank = 1;
constexpr std::size_t kHeaderUnitAddress = 6;
constexpr int kKeysBelowTwo = 12;
constexpr int kKeys = 24;
constexpr int kLastFirmwareBelowTwo = 63;  // firmware character code of 1.15

// True only for exactly width characters that are all ASCII digits.
bool isDigits(const std::string& s, std::size_t width) {
  if (s.size() != width) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// One or two digits, so "7" and "07" both give 7, while "" and "123" give nothing; stoi cannot
// overflow on two digits.
std::optional<int> keyNumber(const std::string& s) {
  if (s.empty() || s.size() > 2 || !isDigits(s, s.size())) return std::nullopt;
  return std::stoi(s);
}

}  // namespace

int runClock(Link& link, const std::vector<std::string>& args,
             const std::optional<std::string>& set, std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || !isDigits(args[0], 5)) {
    err << "orv-cli: clock needs one SERIAL of five digits\n";
    return 2;
  }
  const std::string& serial = args[0];
  std::optional<ClockTime> setTo;
  if (set) {
    // "now" takes the PC time; any other text must parse as a typed time, or the command exits 2
    // and shows the accepted forms.
    setTo = *set == "now" ? std::optional(localClockTimeNow()) : parseTypedClockTime(*set);
    if (!setTo) {
      err << "orv-cli: " << RE(kTextErrorTime) << ": \"" << *set
          << "\" (--set now or --set \"dd.mm.yy hh:nn:ss\")\n";
      return 2;
    }
    // The journal may read the unit first: the PC's time is taken after that.
    WriteOperation op(link, operation::kClockSet);
    if (!op.change(serial)) {
      err << "orv-cli: the clock of unit " << serial << " not set: " << kHeldBackByJournal << "\n";
      return 1;
    }
    if (*set == "now") setTo = localClockTimeNow();
    // The answer to the set command is not examined: the read below tells what the unit holds.
    link.LinkQuery(clockSetCommand(serial, *setTo), true);
    out << "set    " << formatClockTime(*setTo) << "\n";
  }
  const std::string answer = link.LinkQuery(clockReadCommand(serial), true);
  // Taken right after the answer arrives, so the wait for the answer does not add to the
  // difference shown.
  const ClockTime pc = localClockTimeNow();
  // An empty answer counts as none; the link's last query error is added when it has one.
  if (answer.empty()) {
    err << "orv-cli: unit " << serial << " does not answer the clock read"
        << (link.lastQuery().error.empty() ? "" : " (" + link.lastQuery().error + ")") << "\n";
    return 1;
  }
  const auto unit = parseClockAnswer(answer);
  if (!unit) {
    err << "orv-cli: unit " << serial << " answers no date and time: " << toControlText(answer)
        << "\n";
    return 1;
  }
  out << "unit   " << formatClockTime(*unit) << "\n"
      << "PC     " << formatClockTime(pc) << "\n"
      << "difference " << clockDifferenceSeconds(*unit, pc) << " s"
      << (clockNeedsSetting(unit, pc) ? " (more than a minute: set the time)" : "") << "\n";
  return 0;
}

int runRunKey(Link& link, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err) {
  // The key is parsed only when there are two operands, so the single check below covers a wrong
  // count, a bad serial and a key outside 1 to 24.
  const auto key = args.size() == 2 ? keyNumber(args[1]) : std::nullopt;
  if (args.size() != 2 || !isDigits(args[0], 5) || !key || *key < 1 || *key > kKeys) {
    err << "orv-cli: run-key needs a SERIAL of five digits and a KEY from 1 to 24\n";
    return 2;
  }
  const std::string& serial = args[0];
  // Empty data is treated as no answer from the unit.
  const std::string data = answerData(link.LinkQuery(headerQuery(serial), true));
  if (data.empty()) {
    err << "orv-cli: unit " << serial << " does not answer"
        << (link.lastQuery().error.empty() ? "" : " (" + link.lastQuery().error + ")") << "\n";
    return 1;
  }
  // A one-character answer gives an empty bank, and an answer shorter than eight characters gives
  // no address; both are refused as no control unit.
  const std::string bank = data.substr(kHeaderBank, 1);
  const std::string address =
      data.size() >= kUnitHeaderData ? data.substr(kHeaderUnitAddress, 2) : std::string();
  if (!isDigits(bank, 1) || !isDigits(address, 2)) {
    err << "orv-cli: " << serial << " is no control unit (its header carries no unit address)\n";
    return 1;
  }
  // data[0] is the firmware character: above 63 the unit has 24 keys, otherwise 12. For example,
  // key 13 on a unit whose code is 63 is refused with exit 1.
  const int keys =
      static_cast<unsigned char>(data[0]) > kLastFirmwareBelowTwo ? kKeys : kKeysBelowTwo;
  if (*key > keys) {
    err << "orv-cli: unit " << serial << " has keys 1 to " << keys << " (firmware below 2.00)\n";
    return 1;
  }
  // The address digits become a number ("07" gives 7). The frame goes out with LinkSend and no
  // answer is examined, so exit 0 means only that it was sent.
  const std::string frame = keyStartFrame(bank, std::stoi(address), *key);
  link.LinkSend(frame);
  out << "sent " << toControlText(frame) << "\n";
  return 0;
}

}  // namespace orv::cli
