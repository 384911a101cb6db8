#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orv {

// Model names, for the places where code has to name one model. Everything else about a model
// comes from its row of the traits table below.
inline constexpr std::string_view kModelRelay = "QVR637";         // 6 relays
inline constexpr std::string_view kModelDimmer = "QVD174";        // 1 dimmer channel
inline constexpr std::string_view kModelDimmer2 = "QVD259";       // 2 dimmer channels
inline constexpr std::string_view kModelAnalogOutput = "QVA243";  // 2 analog 0-10 V outputs
inline constexpr std::string_view kModelDimmerT186 = "QVT186";    // 1 channel
inline constexpr std::string_view kModelDimmerT193 = "QVT193";    // 1 channel
inline constexpr std::string_view kModelFluorescent = "QVF278";   // 2 fluorescent channels
inline constexpr std::string_view kModelClimate = "QVM147";       // climate controller
inline constexpr std::string_view kModelAmplifier = "QVB135";     // amplifier controller
inline constexpr std::string_view kModelDaliGateway = "QVF162";   // 2 inputs over 15 groups
inline constexpr std::string_view kModelIrInterface = "QVW281";   // 2 IR channels, IR list
inline constexpr std::string_view kModelControlUnit = "QVE154";   // 12 or 24 keys
// Every model name begins so; a tree node whose text does is a model group.
inline constexpr std::string_view kModelNamePrefix = "QV";

// What the repeated blocks after a record's header are.
enum class BlockKind {
  None,       // a model the table does not know: common beginning only
  Relay,      // relay channels
  Dimmer,     // dimmers, analog outputs, fluorescent dimmers
  Climate,    // the climate controller
  Amplifier,  // the amplifier controller
  DaliGroup,  // the DALI gateway: dimmer-layout blocks, one per DALI group
  IrChannel,  // the IR interface: address and name, followed by the IR list
  KeyArea,    // the control unit: one area per key
};

// Editor panel sets of the main window (`NastavAktivni`).
enum PanelSet {
  kPanelsNone = 0,
  kPanelsRelay = 1,
  kPanelsPercent = 2,
  kPanelsControlUnit = 3,
  kPanelsIr = 4,
  kPanelsDali = 6,
  kPanelsClimate = 7,
};

// Firmware versions as decimal numbers (1.11 is 111), where a model's choices change.
inline constexpr int kRelayTimeUnitFirmware = 111;        // relay blocks carry the time unit
inline constexpr int kDaliPowerOptionFirmware = 108;      // the DALI power check box works
inline constexpr int kDaliInputAssignmentFirmware = 110;  // the inputs' groups can be chosen
inline constexpr int kControlUnit24KeysFirmware = 200;    // 24 keys of 100 cue rows

// The part of a record layout that may change with the firmware.
struct LayoutVariant {
  int channels = 0;    // channels, DALI groups or keys
  int blockWidth = 0;  // one channel's block, name included
  int dataWidth = 0;   // what a channel data query answers and a data write carries
  int cueRows = 0;     // rows per key area
};

// How `Titul` writes a model's caption: the model name, " - ", the channel digit when
// `channelDigit`, the language text `text`, then the rating from model name characters 5-6.
enum class CaptionRating {
  None,
  Amps,     // characters 5-6 and "A" ("6x relay max. " already ends in " max. ")
  MaxAmps,  // " max. ", characters 5-6 and "A"
};
struct CaptionForm {
  int text = 0;  // 0: the table gives no caption
  bool channelDigit = false;
  CaptionRating rating = CaptionRating::None;
};

// One entry of a function list: the item data the editors keep and the language text shown.
struct FunctionChoice {
  int itemData = 0;
  int text = 0;
  bool operator==(const FunctionChoice&) const = default;
};

// The function codes a model offers: codes first to last, and one more code from a firmware
// version on. The list's item data are the codes plus `itemOffset` (the climate controller's
// list lies 4 above its codes); the text of code c is `textBase` + c.
struct FunctionRange {
  int first = 0;
  int last = -1;  // below first: the model has no function list
  int itemOffset = 0;
  int textBase = 0;
  int extraCode = -1;     // -1: none
  int extraFirmware = 0;  // as a decimal number, 106 for 1.06
};

// How a module address gives the channel addresses.
enum class AddressForm {
  None,        // the module has no channel addresses to work out (the control unit)
  Channels,    // channel k of n: module address * n + k
  DaliGroups,  // the enabled groups as channels, the module address lowered until they fit
};

// Where the address check reads a module's addresses.
enum class AddressSpot {
  None,
  ChannelBlocks,  // the address at the start of each channel's block
  UnitAddress,    // one address, the unit's, in the header
};

// The occupancy sheet a module's addresses take.
enum class AddressSheet : char {
  None = 0,
  Digital = 'D',  // relays, the control unit, IR channels
  Analog = 'A',   // the levels
};

// Which cue rows of a control unit's key can name a module.
enum class CueTarget {
  None,   // none (the climate controller)
  Relay,  // relay rows and the "07" letter row
  Level,  // dimmer rows and the "06" letter row: the dimmer family, DALI groups, the amplifier
  Ir,     // IR rows and the "07" letter row
  Scene,  // scene rows and the "06" letter row
};

// How Locate and the light scene ask for a channel's state, and how Locate reads the answer.
enum class StatePoll {
  None,   // not polled
  Relay,  // "?d", the test button in state bit 2
  Level,  // "?f", the test button in state bits 1 and 2
};

// Everything the system knows about one model, one row per model.
struct ModelTraits {
  std::string_view model{};  // empty for a model the table does not know
  BlockKind blockKind = BlockKind::None;

  // Record layout (with `recordLayout` in RecordLayout.h).
  int headerLength = 15;  // 17 with the DALI gateway's input assignment, 19 with the unit's
  LayoutVariant early{};  // below `laterFirmware`
  int laterFirmware = 0;  // 0: one variant only
  LayoutVariant later{};  // from `laterFirmware` on
  int listEntries = 0;    // IR list
  int listEntryWidth = 0;

  // Header caption and editor panels (`Titul`).
  PanelSet panelSet = kPanelsNone;
  std::string_view cataloguePrefix{};  // `VcD` before the serial number; empty: left as it is
  int addressRange = 0;                // largest module address (`Posuva`); 0: left as it is
  CaptionForm caption{};
  FunctionRange functions{};

  // Addresses and what reaches the module.
  AddressForm addressForm = AddressForm::None;
  AddressSpot addressSpot = AddressSpot::None;
  AddressSheet addressSheet = AddressSheet::None;
  CueTarget target = CueTarget::None;
  StatePoll poll = StatePoll::None;
  // The editor controls' object names begin so ("Rel", "Stm", "Ovl", "Iro").
  std::string_view controlPrefix{};

  int helpTopic = 0;  // topic of the help file; 0: the help's contents
  // Tree picture of a module on the bus; a record in a file shows it plus 10 (`BusScan.h`).
  int picture = 0;

  bool known() const { return !model.empty(); }
  // Model name character 3: R relay, D dimmer, A analog output, T dimmer variant, M climate,
  // F fluorescent or DALI gateway, B amplifier, E control unit, W IR interface.
  char kindLetter() const { return model.size() > 2 ? model[2] : ' '; }
  // Model name character 4 as a number (6 for the relay module, 1 for the DALI gateway).
  int channelDigit() const;
  // Model name characters 3 and 4, which the scan and the files know a module by.
  std::string_view typeCode() const { return model.size() > 3 ? model.substr(2, 2) : model; }
  // The record layout variant at the firmware given by its character.
  const LayoutVariant& layoutAt(char firmwareChar) const;
};

// The row of a model (the 6-character model name); a model the table does not know gets an
// empty row (`known()` false).
const ModelTraits& modelTraits(std::string_view model);
// The row of a model, or for a model name the table does not know, the first row with the
// same kind letter (character 3): a record of an unknown model of a known family is read as
// its family; an empty row when no row has the letter.
const ModelTraits& familyTraits(std::string_view model);
// The first row with the kind letter; an empty row when none has it.
const ModelTraits& kindTraits(char kindLetter);
// Every row, in table order.
std::span<const ModelTraits> allModelTraits();
// The help topic of a model's node; none for a model the help has no page for.
std::optional<int> helpTopicForModel(std::string_view model);

// The entries of the model's function list at the firmware given by its character, in list
// order: the relay functions, the level rows' functions (the climate controller's item data
// are its codes + 4), nothing for a model without a function list.
std::vector<FunctionChoice> functionChoices(const ModelTraits& traits, char firmwareChar);

}  // namespace orv
