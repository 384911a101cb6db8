#include "files/Transfer.h"

#include "link/Frame.h"
#include "records/ModuleCodec.h"
#include "records/ModuleReader.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "text/Texts.h"

namespace orv {

std::vector<std::string> transferCommands(const std::string& record) {
  const ModuleCodec* codec = moduleCodecFor(field(record, kModelPos, kModelWidth));
  return codec ? codec->transferWrites(record) : std::vector<std::string>();
}

TransferOutcome transferModule(Link& link, const std::string& record,
                               const std::function<void(int, int)>& progress) {
  const RecordLayout layout = recordLayoutOf(record);
  const std::string serial = field(record, kSerialPos, kSerialWidth);
  const std::string model = field(record, kModelPos, kModelWidth);
  if (!layout.known()) return {TransferResult::Failed, "no write order for the model " + model};
  if (static_cast<int>(record.size()) != layout.length)
    return {TransferResult::Failed, "the record has " + std::to_string(record.size()) +
                                        " characters, its model's layout " +
                                        std::to_string(layout.length)};
  const std::string header = link.LinkQuery(headerQuery(serial), false);
  if (header.empty()) return {TransferResult::NotOnBus, {}};
  // A module whose firmware lays its blocks out otherwise (relay time units, 12 or 24 keys)
  // would take the record's blocks for others.
  const std::string data = answerData(header);
  const char firmware = data.empty() ? charAt(record, kFirmwarePos) : data[0];
  if (recordLayout(model, firmware).length != layout.length)
    return {TransferResult::Failed, "the module has firmware " + firmwareText(firmware) +
                                        ", the record is for " +
                                        firmwareText(charAt(record, kFirmwarePos))};

  // What the module holds goes into the write journal first; a module whose record cannot be
  // kept is not written.
  if (WriteGuard* guard = link.writeGuard(); guard && !guard->beforeChange(serial))
    return {TransferResult::Failed, "not written: what the module holds could not be kept in the "
                                    "write journal"};
  const std::vector<std::string> commands = transferCommands(record);
  const int total = static_cast<int>(commands.size());
  for (int done = 0; done < total; ++done) {
    const bool acknowledged = link.LinkWrite(commands[done]);
    if (progress) progress(done + 1, total);
    // After the user chose to restart, the link answers nothing more.
    if (link.restartRequested()) return {TransferResult::Failed, "stopped: the program restarts"};
    // The link has repeated the write and the user gave up on it: the module's later writes
    // would meet the same line, and a module written only in part is reported, not finished.
    if (!acknowledged)
      return {TransferResult::Failed, "write " + std::to_string(done + 1) + " of " +
                                          std::to_string(total) + " not acknowledged (" + RE(135) +
                                          "), the module's later writes not sent"};
  }
  return {TransferResult::Written, {}};
}

void TransferSummary::add(const std::string& serial, const TransferOutcome& outcome) {
  switch (outcome.result) {
    case TransferResult::Written:
      ++written;
      break;
    case TransferResult::NotOnBus:
      notWritten.push_back(RE(97) + serial);
      break;
    case TransferResult::Failed:
      notWritten.push_back(serial + ": " + outcome.reason);
      break;
  }
}

}  // namespace orv
