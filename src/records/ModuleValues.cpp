/*
 * Turns a record's text into the values the editor panels show, and builds a record back from
 * those values. decodeRecord decodes the common header itself, picks the panel choices by model
 * and firmware, and measures how far the text reaches into its layout. It then hands the blocks to
 * the model family's codec. rebuildRecord keeps the stored serial, model and firmware, writes the
 * three header digits again and appends the codec's blocks. It accepts the result only when it has
 * exactly the stored length.
 */
#include "records/ModuleValues.h"

#include "records/DeviceRecord.h"
#include "records/ModuleCodec.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// A gateway's bank character with a code in this range carries the DALI power-off flag;
// subtracting kFlagRaise gives back the digit.
constexpr int kFlaggedDigitFirst = 64;
constexpr int kFlaggedDigitLast = 80;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int code(char c) {
  return static_cast<unsigned char>(c);
}

// The digit at a record position as a number; 0 when it is no digit or missing.
int digitAt(const std::string& record, int pos) {
  const char c = charAt(record, pos);
  return isDigit(c) ? c - '0' : 0;
}

// `version` is in the form of FirmwareVersion::number(), which firmwareAtLeast compares with major
// * 100 + minor.
bool atLeast(char firmwareChar, int version) {
  return firmwareVersion(firmwareChar).number() >= version;
}

// ---- Header -----------------------------------------------------------------------------------

HeaderValues decodeHeader(const std::string& record, bool gateway) {
  HeaderValues h;
  h.serial = field(record, kSerialPos, kSerialWidth);
  const char bank = charAt(record, kBankPos);
  // Only a gateway reads the flag; on other models a raised character is no digit, so its bank
  // decodes as 0.
  h.daliPowerOff = gateway && code(bank) >= kFlaggedDigitFirst && code(bank) <= kFlaggedDigitLast;
  const char digit = h.daliPowerOff ? static_cast<char>(code(bank) - kFlagRaise) : bank;
  h.bank = isDigit(digit) ? digit - '0' : 0;
  // A missing or non-digit slider position gives 0 ms, not an error.
  h.filterMs = kFilterStepMs * digitAt(record, kFilterPos);
  h.longPressMs = kLongPressStepMs * digitAt(record, kLongPressPos);
  return h;
}

EditorChoices choicesFor(const ModelTraits& traits, char firmware) {
  EditorChoices c;
  c.functions = functionChoices(traits, firmware);
  const bool gateway = traits.blockKind == BlockKind::DaliGroup;
  c.daliPowerShown = gateway;
  c.daliPowerEnabled = gateway && atLeast(firmware, kDaliPowerOptionFirmware);
  return c;
}

RecordFit fitOf(const DeviceRecord& r) {
  RecordFit fit;
  const RecordLayout& layout = r.layout();
  const int size = static_cast<int>(r.text().size());
  // Block n counts as whole when the text reaches its last position, blockPos(n) + blockWidth - 1.
  // For example, with block 1 at 16 and a width of 30, a 44-character record has no whole block.
  // Counting stops at the first short block.
  fit.header = size >= kCommonLength;
  while (fit.wholeBlocks < layout.channels &&
         size >= layout.blockPos(fit.wholeBlocks + 1) + layout.blockWidth - 1)
    ++fit.wholeBlocks;
  fit.complete = size >= layout.length;
  return fit;
}

}  // namespace

ModuleEditorValues decodeRecord(const std::string& record, const NumberFormat& format) {
  ModuleEditorValues v;
  const DeviceRecord r(record);
  const ModelTraits& traits = modelTraits(r.model());
  v.model = r.model();
  v.firmware = r.firmwareChar();
  // charAt would give '\0' past the end, so the label is left empty unless position 12 exists.
  v.firmwareLabel = record.size() >= kFirmwarePos ? firmwareText(v.firmware) : std::string();
  v.format = format;
  v.header = decodeHeader(record, traits.blockKind == BlockKind::DaliGroup);
  v.choices = choicesFor(traits, v.firmware);
  v.fit = fitOf(r);
  // Without a codec `own` stays empty, and the panels' ownValuesOr gives default values.
  if (const ModuleCodec* codec = moduleCodecFor(traits.blockKind)) codec->decode(r, v);
  return v;
}

RebuiltRecord rebuildRecord(const ModuleEditorValues& v, const std::string& storedRecord) {
  const RecordLayout layout = recordLayoutOf(storedRecord);
  const HeaderValues& h = v.header;
  // Serial number, model and firmware stay as stored.
  std::string text = field(storedRecord, kSerialPos, kFirmwarePos);
  // Each digit has width 1, so a value above 9 widens the header by a character, and the length
  // test refuses the result.
  text += zeroFilled(h.bank, 1);
  text += zeroFilled(h.filterMs / kFilterStepMs, 1);
  text += zeroFilled(h.longPressMs / kLongPressStepMs, 1);
  // The serial is padded with blanks to five characters for the codec even when the stored one is
  // short.
  const std::string serial = ZAROVNEJ(field(storedRecord, kSerialPos, kSerialWidth), kSerialWidth);
  // A model without a codec has no blocks: the length test refuses the record.
  if (const ModuleCodec* codec = moduleCodecFor(layout.blockKind)) {
    const std::optional<std::string> blocks = codec->rebuildBlocks(v, storedRecord, serial);
    if (!blocks) return {RebuildOutcome::KeptAsStored, storedRecord};
    text += *blocks;
  }
  // Both refusals return the stored record unchanged, so a caller can store `record` whatever the
  // outcome.
  if (text.size() != storedRecord.size()) return {RebuildOutcome::LengthMismatch, storedRecord};
  return {RebuildOutcome::Rebuilt, std::move(text)};
}

}  // namespace orv
