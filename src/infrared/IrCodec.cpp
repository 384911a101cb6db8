/*
 * Decodes and downloads the IR interface's record. Decoding fills IrValues with both channels'
 * addresses and names and with the list text cut from the record by its layout. Rebuilding from
 * editor values is refused, so the stored record is kept as it is. A download is the header write
 * followed by an address write and a name write for each channel. The list's per-entry writes come
 * from irListWrites with every entry selected.
 */
#include "infrared/IrCodec.h"

#include <algorithm>

#include "infrared/IrListWrites.h"
#include "link/Frame.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/ModuleCodec.h"
#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// The IR interface's header write carries "0" before the bank.
constexpr const char* kIrHeaderPrefix = "0";
constexpr int kIrNameWidth = kNameWidth;
// Channel k's address write is command 80 + k.
constexpr int kChannelAddressCommand = 80;

class IrCodec : public OwnValuesCodec<IrValues> {
 public:
  bool handles(BlockKind kind) const override { return kind == BlockKind::IrChannel; }

 protected:
  void decodeOwn(const DeviceRecord& r, const ModuleEditorValues&, IrValues& ir) const override {
    // A negative stored address is shown as 0.
    for (int k = 1; k <= kIrChannels; ++k)
      ir.channels[k - 1] = {std::max(0, r.address(k).value), r.name(k)};
    const RecordLayout& layout = r.layout();
    // Takes entries × entry width characters from the layout's list start, padded when the record
    // is shorter.
    ir.list = ZAROVNEJ(r.text(), layout.listEntries * layout.listEntryWidth, layout.listStart);
  }

  std::optional<std::string> rebuildOwn(const ModuleEditorValues&, const IrValues&,
                                        const std::string&, const std::string&) const override {
    return std::nullopt;
  }

  std::vector<std::string> downloadOwn(const ModuleEditorValues& common,
                                       const IrValues& ir) const override {
    std::vector<std::string> out{KodZ(common.header, kIrHeaderPrefix)};
    for (int k = 1; k <= kIrChannels; ++k) {
      const IrChannelValues& channel = ir.channels[k - 1];
      // Channel 1 uses command code 81 and channel 2 uses 82; the address is sent as two digits,
      // so 5 goes as "05".
      out.push_back(moduleCommand(static_cast<char>(kChannelAddressCommand + k), common.serial(),
                                  zeroFilled(channel.address, 2)));
      // The name is cut to the name width before it is encoded.
      out.push_back(KodJmeno(common.serial(), k, channel.name.substr(0, kIrNameWidth)));
    }
    return out;
  }

  std::vector<std::string> everyEntryWrite(const std::string& record) const override {
    return irListWrites(record, std::vector<bool>(recordLayoutOf(record).listEntries, true));
  }
};

}  // namespace

IrValues irValuesOf(const ModuleEditorValues& values) {
  return values.ownValuesOr<IrValues>();
}

const ModuleCodec& irCodec() {
  // Built once on the first call; every caller gets the same instance.
  static const IrCodec codec;
  return codec;
}

}  // namespace orv
