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

// Short names for the table's columns.
using Block = BlockKind;
using Form = AddressForm;
using Cue = CueTarget;
using Poll = StatePoll;
using Rating = CaptionRating;
constexpr AddressSpot kInUnit = AddressSpot::UnitAddress;

constexpr CaptionForm kRelayTitle{kRelayCaption, true, Rating::Amps};
constexpr CaptionForm kDimmerAmpsTitle{kDimmerCaption, true, Rating::MaxAmps};
constexpr CaptionForm kDimmerTitle{kDimmerCaption, true, Rating::None};
constexpr CaptionForm kAnalogTitle{kAnalogCaption, true, Rating::None};
constexpr CaptionForm kClimateTitle{kClimateCaption, true, Rating::None};
constexpr CaptionForm kAmplifierTitle{kAmplifierCaption, false, Rating::None};
constexpr CaptionForm kIrTitle{kIrCaption, true, Rating::None};
constexpr CaptionForm kUnitTitle{kControlUnitCaption, false, Rating::None};

// One row a model, its columns in the order of `ModelTraits`: the layout before `laterFirmware`
// and from it on, the IR list's entries and their width, the caption, the function list, the
// addresses' form, spot and sheet, the cue rows that reach the module, its poll, the editor
// controls' prefix, the help topic and the tree picture. {} is the column's default.
// clang-format off
constexpr ModelTraits kModels[] = {
    // model             blocks            head early              later from                  later              list entry          panels              catalogue  addresses             caption           functions              form              spot       sheet     target      poll         controls        help picture
    {kModelRelay,        Block::Relay,     15,  {6, 30, 8, 0},     kRelayTimeUnitFirmware,     {6, 31, 9, 0},     0,   0,             kPanelsRelay,       "KT4404.", 15,                   kRelayTitle,      kRelayFunctions,       Form::Channels,   kInBlocks, kDigital, Cue::Relay, Poll::Relay, "Rel",          11,  1},
    {kModelDimmer,       Block::Dimmer,    15,  kOneLevelChannel,  0,                          {},                0,   0,             kPanelsPercent,     "KT4401.", levelAddressRange(1), kDimmerAmpsTitle, kThreeButtonFunctions, Form::Channels,   kInBlocks, kAnalog,  Cue::Level, Poll::Level, kLevelControls, 12,  2},
    {kModelDimmer2,      Block::Dimmer,    15,  kTwoLevelChannels, 0,                          {},                0,   0,             kPanelsPercent,     "KT4402.", levelAddressRange(2), kDimmerAmpsTitle, kLevelFunctions,       Form::Channels,   kInBlocks, kAnalog,  Cue::Level, Poll::Level, kLevelControls, 13,  3},
    {kModelAnalogOutput, Block::Dimmer,    15,  kTwoLevelChannels, 0,                          {},                0,   0,             kPanelsPercent,     "KTxxxx.", levelAddressRange(2), kAnalogTitle,     kFluorescentFunctions, Form::Channels,   kInBlocks, kAnalog,  Cue::Level, Poll::Level, kLevelControls, 15,  3},
    {kModelDimmerT186,   Block::Dimmer,    15,  kOneLevelChannel,  0,                          {},                0,   0,             kPanelsPercent,     {},        levelAddressRange(1), kDimmerTitle,     kLevelFunctions,       Form::Channels,   kInBlocks, kAnalog,  Cue::Level, Poll::Level, kLevelControls, 0,   2},
    {kModelDimmerT193,   Block::Dimmer,    15,  kOneLevelChannel,  0,                          {},                0,   0,             kPanelsPercent,     {},        levelAddressRange(1), kDimmerTitle,     kLevelFunctions,       Form::Channels,   kInBlocks, kAnalog,  Cue::Level, Poll::Level, kLevelControls, 0,   2},
    {kModelFluorescent,  Block::Dimmer,    15,  kTwoLevelChannels, 0,                          {},                0,   0,             kPanelsPercent,     "KT4403.", levelAddressRange(2), kDimmerTitle,     kLevelFunctions,       Form::Channels,   kInBlocks, kAnalog,  Cue::Level, Poll::Level, kLevelControls, 14,  3},
    {kModelClimate,      Block::Climate,   15,  kOneLevelChannel,  0,                          {},                0,   0,             kPanelsClimate,     {},        levelAddressRange(1), kClimateTitle,    kClimateFunctions,     Form::Channels,   kInBlocks, kAnalog,  Cue::None,  Poll::None,  kLevelControls, 12,  2},
    // The amplifier's block carries the room and audio input after the fades; no picture of its
    // own in the family's list: the plain one-channel module's.
    {kModelAmplifier,    Block::Amplifier, 15,  {1, 37, 15, 0},    0,                          {},                0,   0,             kPanelsPercent,     {},        levelAddressRange(1), kAmplifierTitle,  kLevelFunctions,       Form::Channels,   kInBlocks, kAnalog,  Cue::Level, Poll::Level, kLevelControls, 0,   2},
    // The two input-assignment characters come before the 15 group blocks.
    {kModelDaliGateway,  Block::DaliGroup, 17,  {15, 36, 14, 0},   0,                          {},                0,   0,             kPanelsDali,        "KTxxxx.", levelAddressRange(1), kDimmerTitle,     kLevelFunctions,       Form::DaliGroups, kInBlocks, kAnalog,  Cue::Level, Poll::Level, kLevelControls, 14,  3},
    {kModelIrInterface,  Block::IrChannel, 15,  {2, 24, 2, 0},     0,                          {},                64,  kIrEntryWidth, kPanelsIr,          "KTxxxx.", 47,                   kIrTitle,         {},                    Form::Channels,   kInBlocks, kDigital, Cue::Ir,    Poll::None,  "Iro",          0,   5},
    // Boot scene, flags and unit address come before the key areas.
    {kModelControlUnit,  Block::KeyArea,   19,  {12, 399, 0, 42},  kControlUnit24KeysFirmware, {24, 863, 0, 100}, 0,   0,             kPanelsControlUnit, "KTxxxx.", 0,                    kUnitTitle,       {},                    Form::None,       kInUnit,   kDigital, Cue::Scene, Poll::None,  "Ovl",          16,  4},
};
// clang-format on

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
