#include "records/ModuleReader.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>

#include "link/Frame.h"
#include "records/DeviceRecord.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "text/Texts.h"

namespace orv {

namespace {

// Command characters of a read.
constexpr char kHeaderCommand = '0';
constexpr int kChannelDataBase = 48;
constexpr int kChannelNameBase = 64;
constexpr int kKeyTextBase = 65;
constexpr int kCueRowBase = 49;
constexpr int kKeysPerCommandSet = 12;
// Keys 13 to 24 reuse the commands of keys 1 to 12 with the first data character raised.
constexpr int kUpperKeysShift = 16;
// A cue row answer of this length or shorter carries no row: the key's list ends there.
constexpr std::size_t kEmptyRowAnswerLength = 13;
// The header data a control unit reports: firmware, bank, filter, long press, boot scene,
// flags, unit address.
constexpr int kUnitHeaderData = 8;
constexpr int kHeaderData = 4;
// QVF162 reports a group's input by its function character: digits for input 1, the
// characters from code 64 for input 2.
constexpr int kInput2Functions = 64;
constexpr int kFunctionCodes = 5;

char raised(int code, int by) {
  return static_cast<char>(code + by);
}

// Data from data character n on (1-based).
std::string from(const std::string& data, int n) {
  return data.size() >= static_cast<std::size_t>(n) ? data.substr(n - 1) : std::string();
}

int faultNumber(const std::exception& e) {
  if (const auto* t = dynamic_cast<const TransportError*>(&e)) return t->number();
  if (dynamic_cast<const std::bad_alloc*>(&e)) return 7;
  if (dynamic_cast<const std::out_of_range*>(&e) || dynamic_cast<const std::length_error*>(&e))
    return 9;
  if (dynamic_cast<const std::overflow_error*>(&e)) return 6;
  return 5;
}

// One read of a module over the bus: the record grows step by step, and after every step it is
// fitted to where that step ends in the layout, so a step that fails or answers short never
// moves the fields after it.
class BusRead {
 public:
  BusRead(Link& link, Prompt& prompt, const ReadHooks& hooks, std::string serial, std::string model)
      : link_(link),
        prompt_(prompt),
        hooks_(hooks),
        serial_(std::move(serial)),
        model_(std::move(model)) {}

  ModuleRead run();

 private:
  // Nothing when the module answered its header query; else how the read ends.
  std::optional<ReadOutcome> readHeader();
  int channelCount() const;
  void readChannel(int n);
  void readKey(int n);
  void readIrEntry(int e);
  void progress(int maximum, int value);
  // Runs one step; an unexpected fault is reported and the read goes on.
  template <typename Step>
  void step(int endsAt, Step&& s);
  void fit(int length) { record_ = ZAROVNEJ(record_, length); }
  // A required exchange. The first that fails ends the read: later ones are not sent.
  std::string ask(const std::string& text);
  std::string query(char c, const std::string& data = {}) {
    return answerData(ask(moduleCommand(c, serial_, data)));
  }
  ModuleRead result(ReadOutcome outcome) const { return {outcome, record_, failedQuery_, error_}; }

  Link& link_;
  Prompt& prompt_;
  const ReadHooks& hooks_;
  std::string serial_;
  std::string model_;
  std::string header_;
  std::string record_;
  RecordLayout layout_;
  int progressMaximum_ = 0;
  bool failed_ = false;   // an exchange failed: nothing more is asked
  bool faulted_ = false;  // a step broke off with a fault: the record has a hole
  std::string failedQuery_;
  std::string error_;
};

std::string BusRead::ask(const std::string& text) {
  if (failed_) return {};
  std::string answer = link_.LinkQuery(text, true);
  if (answer.empty()) {
    failed_ = true;
    failedQuery_ = text;
    error_ = link_.lastQuery().error;
  }
  return answer;
}

// A step that breaks off with a fault is reported and the read goes on with the next one, but
// the record it leaves is not the module's. After a failed exchange the steps only keep the
// layout's length.
template <typename Step>
void BusRead::step(int endsAt, Step&& s) {
  if (!failed_) {
    try {
      s();
    } catch (const std::exception& e) {
      const std::string text = "Error in function Tag_ZeZarizeniDoTagu (" +
                               std::to_string(faultNumber(e)) + "=" + e.what() + ")";
      prompt_.message(text);
      if (!faulted_) error_ = text;
      faulted_ = true;
    }
  }
  fit(endsAt);
}

void BusRead::progress(int maximum, int value) {
  progressMaximum_ = maximum;
  if (hooks_.progress) hooks_.progress(maximum, value);
}

// The header query doubles as the presence check: a silent module is put to the user, who
// either rescans the bus (OK) or asks again (Cancel).
// A header query that the user gave up on (answers that failed the link's checks) is a failed
// exchange, not a silent module.
std::optional<ReadOutcome> BusRead::readHeader() {
  const std::string query = headerQuery(serial_);
  for (;;) {
    header_ = link_.LinkQuery(query, false);
    if (!header_.empty()) return std::nullopt;
    if (link_.restartRequested() || link_.lastQuery().outcome == QueryOutcome::Failed) {
      failed_ = true;
      failedQuery_ = query;
      error_ = link_.lastQuery().error;
      return ReadOutcome::Failed;
    }
    if (prompt_.ask(RE(96), Buttons::OkCancel) != Answer::Cancel) {
      if (hooks_.rescan) hooks_.rescan();
      return ReadOutcome::Rescanned;
    }
  }
}

// Control unit: 24 keys from firmware 2.00 (its first header character), else 12 (also when
// the header does not say). DALI gateway: 15 groups. Others: the model name's channel digit.
int BusRead::channelCount() const {
  if (layout_.blockKind == BlockKind::KeyArea || layout_.blockKind == BlockKind::DaliGroup)
    return layout_.channels;
  const int digit = digitsValue(field(model_, kChannelDigitPos - kModelPos + 1, 1));
  return digit < 0 ? 0 : digit;
}

ModuleRead BusRead::run() {
  if (const auto ended = readHeader()) return result(*ended);
  const std::string data = answerData(header_);
  layout_ = recordLayout(model_, charAt(data, 1));
  const bool unit = layout_.blockKind == BlockKind::KeyArea;
  step(layout_.headerLength, [&] {
    // The serial number asked: the link took only an answer that echoes it.
    record_ = ZAROVNEJ(serial_, kSerialWidth) + ZAROVNEJ(model_, kModelWidth) +
              ZAROVNEJ(data, unit ? kUnitHeaderData : kHeaderData);
    if (layout_.blockKind == BlockKind::DaliGroup) record_ += "00";
  });

  const int count = channelCount();
  for (int n = 1; n <= count; ++n) {
    const bool hasBlock = n <= layout_.channels;
    step(hasBlock ? layout_.blockPos(n + 1) - 1 : static_cast<int>(record_.size()), [&] {
      progress(count, n - 1);
      if (!hasBlock) return;  // a model without a layout: common beginning only
      if (unit)
        readKey(n);
      else
        readChannel(n);
    });
  }

  const int listEnd = layout_.listEntries > 0 ? layout_.listEntryPos(1) - 1 : layout_.length;
  step(listEnd, [&] {
    if (hooks_.firmwareLabel) hooks_.firmwareLabel(firmwareText(charAt(record_, kFirmwarePos)));
  });
  for (int e = 1; e <= layout_.listEntries; ++e)
    step(layout_.listEntryPos(e + 1) - 1, [&] {
      progress(layout_.listEntries - 1, e - 1);
      readIrEntry(e);
    });

  step(layout_.length, [&] {
    // Before firmware 1.10 the gateway's inputs are fixed to groups 1 and 2.
    if (layout_.blockKind == BlockKind::DaliGroup &&
        !firmwareAtLeast(charAt(record_, kFirmwarePos), 1, 10)) {
      setField(record_, kDaliInput1Pos, "1");
      setField(record_, kDaliInput2Pos, "2");
    }
    progress(progressMaximum_, 0);
    link_.LinkQuery(headerQuery(serial_), false);
  });
  if (failed_) progress(progressMaximum_, 0);
  return result(failed_ || faulted_ ? ReadOutcome::Failed : ReadOutcome::Read);
}

// Relays, the dimmer family, climate, amplifier, IR channels and DALI groups: the data after
// the echoed command character, then the name.
void BusRead::readChannel(int n) {
  const std::string data = from(query(raised(kChannelDataBase, n)), 2);
  if (layout_.blockKind == BlockKind::DaliGroup && data.size() > 2) {
    // A group answering with its address only is on neither input; otherwise its function
    // character names the input it serves.
    const int f = static_cast<unsigned char>(data[2]);
    if (f >= '0' && f < '0' + kFunctionCodes)
      setField(record_, kDaliInput1Pos, std::string(1, raised(kChannelDataBase, n)));
    else if (f >= kInput2Functions && f < kInput2Functions + kFunctionCodes)
      setField(record_, kDaliInput2Pos, std::string(1, raised(kChannelDataBase, n)));
  }
  // A group's data are fitted to the block like every other channel's, so that an odd answer
  // cannot move the groups after it.
  record_ += ZAROVNEJ(data, layout_.dataWidth);
  record_ += ZAROVNEJ(from(query(raised(kChannelNameBase, n)), 2), layout_.nameWidth);
}

// A key: its two texts, the filler, and its cue rows up to the first empty answer.
void BusRead::readKey(int n) {
  const int set = (n - 1) % kKeysPerCommandSet;
  const int shift = n > kKeysPerCommandSet ? kUpperKeysShift : 0;
  for (const char which : {'0', '1'})
    record_ +=
        ZAROVNEJ(from(query(raised(kKeyTextBase, set), std::string(1, raised(which, shift))), 2),
                 kKeyTextWidth);
  record_ += std::string(kKeyFillerWidth, '|');
  bool ended = false;
  for (int r = 0; r < layout_.cueRows; ++r) {
    if (!ended) {
      const std::string row{raised('0' + r / 10, shift), static_cast<char>('0' + r % 10)};
      const std::string answer = ask(moduleCommand(raised(kCueRowBase, set), serial_, row));
      if (answer.size() > kEmptyRowAnswerLength) {
        record_ += ZAROVNEJ(field(answerData(answer), 2, kCueRowWidth), kCueRowWidth);
        continue;
      }
      ended = true;
    }
    record_ += std::string(kCueRowWidth, ' ');
  }
}

// An IR list entry: the payload ("2") first; the description ("1") and the code timing ("3")
// only when there is a payload.
void BusRead::readIrEntry(int e) {
  const std::string number = zeroFilled(e, 2);
  const std::string payload = from(query(kHeaderCommand, "2" + number), 2);
  std::string description;
  std::string timing;
  if (!payload.empty()) {
    description = from(query(kHeaderCommand, "1" + number), 2);
    timing = from(query(kHeaderCommand, "3" + number), 2);
  }
  record_ += ZAROVNEJ(description, kIrSub1Width) + ZAROVNEJ(timing, kIrSub3Width) +
             ZAROVNEJ(payload, kIrSub2Width);
}

// Over the HTTP relay the serving program sends the record it holds, in pieces. An unanswered
// request is sent again; after kUnansweredChunkLimit empty answers in a row the user decides:
// Yes keeps asking, No gives up and the read ends with nothing.
std::optional<std::string> httpRead(Link& link, Prompt& prompt, const std::string& serial,
                                    std::string& gaveUpOn) {
  std::string collected;
  for (int chunk = 0;; ++chunk) {
    const std::string request = "TAG" + zeroFilled(chunk, 2) + "," + serial;
    std::string answer;
    for (int empty = 0; answer.empty();) {
      link.LinkSend(request);
      answer = link.LinkRead();
      if (!answer.empty() || ++empty < kUnansweredChunkLimit) continue;
      if (prompt.ask(RE(135) + "\n" + request, Buttons::YesNo) != Answer::Yes) {
        gaveUpOn = request;
        return std::nullopt;
      }
      empty = 0;
    }
    collected += from(answer, kTagEchoLength + 1);
    if (answer.size() != static_cast<std::size_t>(kTagEchoLength + kTagChunkLength))
      return collected;
  }
}

}  // namespace

std::string answerData(const std::string& answer) {
  const auto stx = answer.find(STX);
  if (stx == std::string::npos) return {};
  std::string data = answer.substr(stx + 1);
  if (data.size() >= 2 && data[data.size() - 2] == ETB && data.back() == ETX)
    data.resize(data.size() - 2);
  return data;
}

std::string CtiVratJenHodn(Link& link, const std::string& query, bool answerRequired) {
  return answerData(link.LinkQuery(query, answerRequired));
}

namespace {

ModuleRead readFromBus(Link& link, Prompt& prompt, const ModuleRef& module,
                       const ReadHooks& hooks) {
  if (link.transportMode() != TransportMode::Http)
    return BusRead(link, prompt, hooks, module.serial, module.model).run();
  // The serving program's record is taken as it comes: it already has its layout's length.
  std::string gaveUpOn;
  const std::optional<std::string> record = httpRead(link, prompt, module.serial, gaveUpOn);
  if (!record) return {ReadOutcome::Failed, {}, gaveUpOn, RE(135)};
  if (hooks.firmwareLabel && record->size() >= kFirmwarePos)
    hooks.firmwareLabel(firmwareText(charAt(*record, kFirmwarePos)));
  return {ReadOutcome::Read, *record, {}, {}};
}

}  // namespace

ModuleRead readModule(Link& link, Prompt& prompt, const ModuleRef& module, const ReadHooks& hooks) {
  ModuleRead read = readFromBus(link, prompt, module, hooks);
  // The write journal keeps the last whole record of each module, and a read after a write is
  // what the write left.
  if (read.outcome == ReadOutcome::Read && link.writeGuard())
    link.writeGuard()->moduleRead(module.serial, read.record);
  return read;
}

std::string Tag_ZeZarizeniDoTagu(Link& link, Prompt& prompt, const ModuleRef& module,
                                 const ReadHooks& hooks) {
  const ModuleRead read = readModule(link, prompt, module, hooks);
  return read.outcome == ReadOutcome::Read ? module.marker + read.record : std::string();
}

}  // namespace orv
