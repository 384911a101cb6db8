#include "records/ModelTraits.h"

#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// Language texts of the captions and function lists.
constexpr int kRelayCaption = 50;        // "x relay max. "
constexpr int kDimmerCaption = 51;       // "x dimmer"
constexpr int kAnalogCaption = 137;      // "x analog output 0-10V"
constexpr int kClimateCaption = 57;      // "x Clima controller"
constexpr int kAmplifierCaption = 36;    // "amplifier controller"
constexpr int kControlUnitCaption = 49;  // "control interface"
constexpr int kIrCaption = 156;          // " channels IR interface"
constexpr int kRelayFunctionTexts = 160;
constexpr int kLevelFunctionTexts = 30;

// The largest module address of a model with levels: 31 shared out among its channels.
constexpr int levelAddressRange(int channelDigit) {
  return 31 / channelDigit;
}

// What a module with level channels shares: addresses on the analog sheet in its blocks.
constexpr AddressSpot kInBlocks = AddressSpot::ChannelBlocks;
constexpr AddressSheet kAnalog = AddressSheet::Analog;
constexpr AddressSheet kDigital = AddressSheet::Digital;
constexpr std::string_view kLevelControls = "Stm";

constexpr LayoutVariant kOneLevelChannel{1, 36, 14, 0};
constexpr LayoutVariant kTwoLevelChannels{2, 36, 14, 0};

// Relay functions 0 to 9; the level rows' 0 "no action" to 3 "dimmer", with 4 "three-button"
// and 5 "fluorescent" on the models that have them.
constexpr FunctionRange kRelayFunctions{0, 9, 0, kRelayFunctionTexts};
constexpr FunctionRange kLevelFunctions{0, 3, 0, kLevelFunctionTexts};
constexpr FunctionRange kThreeButtonFunctions{0, 3, 0, kLevelFunctionTexts, 4, 106};
constexpr FunctionRange kFluorescentFunctions{0, 3, 0, kLevelFunctionTexts, 5, 103};
// The climate controller: 1 "toggle" and 2 "solid state", kept 4 higher in its list.
constexpr FunctionRange kClimateFunctions{1, 2, 4, kLevelFunctionTexts};

constexpr ModelTraits kModels[] = {
    {.model = kModelRelay,
     .blockKind = BlockKind::Relay,
     .early = {6, 30, 8, 0},
     .laterFirmware = kRelayTimeUnitFirmware,
     .later = {6, 31, 9, 0},
     .panelSet = kPanelsRelay,
     .cataloguePrefix = "KT4404.",
     .addressRange = 15,
     .caption = {kRelayCaption, true, CaptionRating::Amps},
     .functions = kRelayFunctions,
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kDigital,
     .target = CueTarget::Relay,
     .poll = StatePoll::Relay,
     .controlPrefix = "Rel",
     .helpTopic = 11,
     .picture = 1},
    {.model = kModelDimmer,
     .blockKind = BlockKind::Dimmer,
     .early = kOneLevelChannel,
     .panelSet = kPanelsPercent,
     .cataloguePrefix = "KT4401.",
     .addressRange = levelAddressRange(1),
     .caption = {kDimmerCaption, true, CaptionRating::MaxAmps},
     .functions = kThreeButtonFunctions,
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kAnalog,
     .target = CueTarget::Level,
     .poll = StatePoll::Level,
     .controlPrefix = kLevelControls,
     .helpTopic = 12,
     .picture = 2},
    {.model = kModelDimmer2,
     .blockKind = BlockKind::Dimmer,
     .early = kTwoLevelChannels,
     .panelSet = kPanelsPercent,
     .cataloguePrefix = "KT4402.",
     .addressRange = levelAddressRange(2),
     .caption = {kDimmerCaption, true, CaptionRating::MaxAmps},
     .functions = kLevelFunctions,
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kAnalog,
     .target = CueTarget::Level,
     .poll = StatePoll::Level,
     .controlPrefix = kLevelControls,
     .helpTopic = 13,
     .picture = 3},
    {.model = kModelAnalogOutput,
     .blockKind = BlockKind::Dimmer,
     .early = kTwoLevelChannels,
     .panelSet = kPanelsPercent,
     .cataloguePrefix = "KTxxxx.",
     .addressRange = levelAddressRange(2),
     .caption = {kAnalogCaption, true, CaptionRating::None},
     .functions = kFluorescentFunctions,
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kAnalog,
     .target = CueTarget::Level,
     .poll = StatePoll::Level,
     .controlPrefix = kLevelControls,
     .helpTopic = 15,
     .picture = 3},
    {.model = kModelDimmerT186,
     .blockKind = BlockKind::Dimmer,
     .early = kOneLevelChannel,
     .panelSet = kPanelsPercent,
     .addressRange = levelAddressRange(1),
     .caption = {kDimmerCaption, true, CaptionRating::None},
     .functions = kLevelFunctions,
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kAnalog,
     .target = CueTarget::Level,
     .poll = StatePoll::Level,
     .controlPrefix = kLevelControls,
     .picture = 2},
    {.model = kModelDimmerT193,
     .blockKind = BlockKind::Dimmer,
     .early = kOneLevelChannel,
     .panelSet = kPanelsPercent,
     .addressRange = levelAddressRange(1),
     .caption = {kDimmerCaption, true, CaptionRating::None},
     .functions = kLevelFunctions,
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kAnalog,
     .target = CueTarget::Level,
     .poll = StatePoll::Level,
     .controlPrefix = kLevelControls,
     .picture = 2},
    {.model = kModelFluorescent,
     .blockKind = BlockKind::Dimmer,
     .early = kTwoLevelChannels,
     .panelSet = kPanelsPercent,
     .cataloguePrefix = "KT4403.",
     .addressRange = levelAddressRange(2),
     .caption = {kDimmerCaption, true, CaptionRating::None},
     .functions = kLevelFunctions,
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kAnalog,
     .target = CueTarget::Level,
     .poll = StatePoll::Level,
     .controlPrefix = kLevelControls,
     .helpTopic = 14,
     .picture = 3},
    {.model = kModelClimate,
     .blockKind = BlockKind::Climate,
     .early = kOneLevelChannel,
     .panelSet = kPanelsClimate,
     .addressRange = levelAddressRange(1),
     .caption = {kClimateCaption, true, CaptionRating::None},
     .functions = kClimateFunctions,
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kAnalog,
     .controlPrefix = kLevelControls,
     .helpTopic = 12,
     .picture = 2},
    // The amplifier's block carries the room and audio input after the fades.
    {.model = kModelAmplifier,
     .blockKind = BlockKind::Amplifier,
     .early = {1, 37, 15, 0},
     .panelSet = kPanelsPercent,
     .addressRange = levelAddressRange(1),
     .caption = {kAmplifierCaption, false, CaptionRating::None},
     .functions = kLevelFunctions,
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kAnalog,
     .target = CueTarget::Level,
     .poll = StatePoll::Level,
     .controlPrefix = kLevelControls,
     // No picture of its own in the family's list: the plain one-channel module's.
     .picture = 2},
    // The two input-assignment characters come before the 15 group blocks.
    {.model = kModelDaliGateway,
     .blockKind = BlockKind::DaliGroup,
     .headerLength = 17,
     .early = {15, 36, 14, 0},
     .panelSet = kPanelsDali,
     .cataloguePrefix = "KTxxxx.",
     .addressRange = levelAddressRange(1),
     .caption = {kDimmerCaption, true, CaptionRating::None},
     .functions = kLevelFunctions,
     .addressForm = AddressForm::DaliGroups,
     .addressSpot = kInBlocks,
     .addressSheet = kAnalog,
     .target = CueTarget::Level,
     .poll = StatePoll::Level,
     .controlPrefix = kLevelControls,
     .helpTopic = 14,
     .picture = 3},
    {.model = kModelIrInterface,
     .blockKind = BlockKind::IrChannel,
     .early = {2, 24, 2, 0},
     .listEntries = 64,
     .listEntryWidth = kIrEntryWidth,
     .panelSet = kPanelsIr,
     .cataloguePrefix = "KTxxxx.",
     .addressRange = 47,
     .caption = {kIrCaption, true, CaptionRating::None},
     .addressForm = AddressForm::Channels,
     .addressSpot = kInBlocks,
     .addressSheet = kDigital,
     .target = CueTarget::Ir,
     .controlPrefix = "Iro",
     .picture = 5},
    // Boot scene, flags and unit address come before the key areas.
    {.model = kModelControlUnit,
     .blockKind = BlockKind::KeyArea,
     .headerLength = 19,
     .early = {12, 399, 0, 42},
     .laterFirmware = kControlUnit24KeysFirmware,
     .later = {24, 863, 0, 100},
     .panelSet = kPanelsControlUnit,
     .cataloguePrefix = "KTxxxx.",
     .caption = {kControlUnitCaption, false, CaptionRating::None},
     .addressSpot = AddressSpot::UnitAddress,
     .addressSheet = kDigital,
     .target = CueTarget::Scene,
     .controlPrefix = "Ovl",
     .helpTopic = 16,
     .picture = 4},
};

const ModelTraits kUnknownModel{};

}  // namespace

int ModelTraits::channelDigit() const {
  const char c = model.size() > 3 ? model[3] : ' ';
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

const ModelTraits& modelTraits(std::string_view model) {
  for (const ModelTraits& row : kModels)
    if (row.model == model) return row;
  return kUnknownModel;
}

const LayoutVariant& ModelTraits::layoutAt(char firmwareChar) const {
  const bool isLater =
      laterFirmware != 0 && firmwareVersion(firmwareChar).number() >= laterFirmware;
  return isLater ? later : early;
}

const ModelTraits& kindTraits(char kindLetter) {
  for (const ModelTraits& row : kModels)
    if (row.kindLetter() == kindLetter) return row;
  return kUnknownModel;
}

const ModelTraits& familyTraits(std::string_view model) {
  const ModelTraits& row = modelTraits(model);
  if (row.known() || model.size() < 3) return row;
  return kindTraits(model[2]);
}

std::span<const ModelTraits> allModelTraits() {
  return kModels;
}

std::vector<FunctionChoice> functionChoices(const ModelTraits& traits, char firmwareChar) {
  const FunctionRange& f = traits.functions;
  std::vector<int> codes;
  for (int code = f.first; code <= f.last; ++code) codes.push_back(code);
  if (f.extraCode >= 0 && firmwareVersion(firmwareChar).number() >= f.extraFirmware)
    codes.push_back(f.extraCode);
  std::vector<FunctionChoice> choices;
  for (const int code : codes) choices.push_back({code + f.itemOffset, f.textBase + code});
  return choices;
}

std::optional<int> helpTopicForModel(std::string_view model) {
  const int topic = modelTraits(model).helpTopic;
  return topic > 0 ? std::optional<int>(topic) : std::nullopt;
}

}  // namespace orv
