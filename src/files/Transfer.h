#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link/Link.h"

namespace orv {

// Every write of the record's module in its model's full write order: what a download sends when
// every part of the module changed (header/unit settings, every channel, every DALI group, every
// key's texts and rows with the end-of-list command, every IR channel and list entry).
std::vector<std::string> transferCommands(const std::string& record);

enum class TransferResult { Written, NotOnBus, Failed };
struct TransferOutcome {
  TransferResult result = TransferResult::Failed;
  std::string reason;
};

// Transfers one module: the header query first (no answer → NotOnBus, the caller shows text 97),
// then transferCommands through the link's writes; `progress(done, total)` after each write.
// A record that does not have its model's length, or of a model without a write order, is
// refused before anything is sent (Failed), and so is a module whose header answer shows a
// firmware with another record layout. The first write not acknowledged (after the link's
// repeats and the user's no) ends the module's transfer: the outcome is Failed, its reason names
// the write, and the module's later writes are not sent.
TransferOutcome transferModule(Link& link, const std::string& record,
                               const std::function<void(int, int)>& progress = {});

// What a transfer of several modules did, for the message at its end: how many modules were
// written, and one line for each that was not (text 97 and the serial number for a module that
// did not answer, else the serial number and the reason).
struct TransferSummary {
  int written = 0;
  std::vector<std::string> notWritten;
  void add(const std::string& serial, const TransferOutcome& outcome);
};

}  // namespace orv
