/*
 * Runs the locate command: it sets a deadline, scans and reads the bus, then hands runLocate hooks
 * for querying, progress text, event processing and stopping. The module that is found goes to
 * `out`, and every other outcome goes to `err` with exit 1.
 */
#include "LocateCommands.h"

#include <cstdint>
#include <string>

#include "BusCommands.h"
#include "check/Locate.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "scan/ReadAllModules.h"
#include "text/Texts.h"

namespace orv::cli {

int runLocateCommand(Link& link, Prompt& prompt, Clock& clock, std::optional<double> timeoutS,
                     std::ostream& out, std::ostream& err) {
  // The time counts from the start of the command, scan and reading included.
  const double limitS = timeoutS.value_or(kDefaultLocateTimeoutS);
  // For example, a --timeout of 2.5 puts the deadline 2500 ms after now.
  const std::int64_t deadline = clock.nowMs() + static_cast<std::int64_t>(limitS * 1000);
  DeviceTree tree;
  if (!scanOnce(link, tree, err)) return 1;
  ReadAllHooks readHooks;
  const ReadAllResult read = ObnovTagONL(link, prompt, tree, readHooks);
  // Unread modules are reported but do not stop the command; their channels are just left out of
  // polling.
  for (const FailedModule& f : read.failed)
    err << "orv-cli: " << f.serial << " not read (its channels are not polled): " << f.error
        << "\n";

  std::string shownHead;
  LocateHooks hooks;
  hooks.query = [&link](const std::string& text) { return link.LinkQuery(text, true); };
  // The information text once per change of its first line, not once per module tested.
  hooks.showText = [&err, &shownHead](const std::string& text) {
    // The head is the text up to the first '\r', or the whole text when there is none.
    const std::string head = text.substr(0, text.find('\r'));
    if (head == shownHead) return;
    shownHead = head;
    err << head << "\n";
  };
  hooks.letEventsRun = [&clock] { clock.processEvents(); };
  // runLocate stops once the clock reaches the deadline, which leads to the Stopped outcome.
  hooks.stopRequested = [&clock, deadline] { return clock.nowMs() >= deadline; };
  hooks.nowMs = [&clock] { return clock.nowMs(); };

  const LocateResult result = runLocate(tree, hooks);
  switch (result.outcome) {
    case LocateOutcome::Found: {
      // The serial number and model are read from the pressed node's record.
      const std::string record = tree.node(result.pressed.node).record();
      out << field(record, kSerialPos, kSerialWidth) << " " << field(record, kModelPos, kModelWidth)
          << " channel " << result.pressed.channel << "\n";
      return 0;
    }
    case LocateOutcome::Refused:
      err << "orv-cli: " << RE(kLocateRefusedText) << "\n";
      return 1;
    case LocateOutcome::NothingToPoll:
      err << "orv-cli: " << RE(kLocateNothingText) << "\n";
      return 1;
    case LocateOutcome::Stopped:
      break;
  }
  // Reached from the Stopped outcome and from any outcome the switch does not handle.
  err << "orv-cli: no test button was pressed within " << limitS << " s\n";
  return 1;
}

}  // namespace orv::cli
