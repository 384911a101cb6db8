/*
 * Simulates the DALI lines behind gateway modules. SimDaliLines keeps one SimDaliLine per serial
 * number, creates it on first use, and turns a gateway's four-character command data into a 16-bit
 * forward frame. SimDaliLine::forward records the frame, applies the repeat-twice rule, then
 * routes it to special (search address, DTR, initialise, compare, withdraw, program), to command
 * (commands and queries to a ballast, group or broadcast) or to direct arc power. Answers from
 * several ballasts are ANDed into one backward frame, which answer encodes back into gateway
 * characters. parseDaliLineOption reads the command-line form that sets up a line.
 */
#include "SimDali.h"

#include <algorithm>
#include <cstdlib>

#include "SimModule.h"
#include "records/RecordLayout.h"

namespace orv::sim {
namespace {

constexpr int kBroadcast = 0xFF;
constexpr int kYes = 0xFF;
// Random addresses are 24 bits wide, and this mask is also the value RESET gives a ballast's
// random address.
constexpr std::uint32_t kRandomMask = 0xFFFFFF;

// Special commands: the address byte names the command, the data byte is its argument.
enum Special {
  kTerminate = 0xA1,
  kDataTransfer = 0xA3,
  kInitialise = 0xA5,
  kRandomise = 0xA7,
  kCompare = 0xA9,
  kWithdraw = 0xAB,
  kSearchHigh = 0xB1,
  kSearchMiddle = 0xB3,
  kSearchLow = 0xB5,
  kProgramShort = 0xB7,
  kVerifyShort = 0xB9,
};

// Commands to an addressed ballast, group or the broadcast.
enum Command {
  kOff = 0x00,
  kRecallMax = 0x05,
  kRecallMin = 0x06,
  kReset = 0x20,
  kAddToGroup = 0x60,
  kRemoveFromGroup = 0x70,
  kStoreDtrAsShort = 0x80,
  kQueryBallast = 0x91,
  kQueryGroupsLow = 0xC0,
  kQueryGroupsHigh = 0xC1,
};

// Special commands are the odd address bytes 0xA1 through 0xBD; 0xBB and 0xBD pass this test, but
// special handles neither of them, so they give no answer.
bool isSpecial(int address) {
  return address >= kTerminate && address <= 0xBD && (address & 1) == 1;
}

// Configuration commands, INITIALISE and RANDOMISE act only when sent twice in a row.
bool needsTwice(int address, int data) {
  if (isSpecial(address)) return address == kInitialise || address == kRandomise;
  // For an ordinary command, the address byte's low bit is set and the data byte lies in 0x20 to
  // 0x81. Broadcast RESET 0xFF20 needs repeating, while the query 0x91 is outside the range and
  // acts at once.
  return (address & 1) == 1 && data >= 0x20 && data <= 0x81;
}

// The short address a data byte 0AAAAAA1 names; none for another value.
std::optional<int> shortAddressIn(int data) {
  // Example: 0x07 is 0000 0111, so the mask leaves 1 and the address is 3; 0xFF and 0x00 both fail
  // the mask.
  if ((data & 0x81) != 1) return std::nullopt;
  return (data >> 1) & 0x3F;
}

// Backward frames of several ballasts at once: any sender pulls a bit low.
void collide(std::optional<int>& line, int answer) {
  // The first answer sets the line and each further one is ANDed in, so 0x0F and 0x03 read back as
  // 0x03.
  line = line ? (*line & answer) : answer;
}

}  // namespace

std::uint32_t SimDaliLine::drawRandom() {
  // Distinct addresses on one line keep a seeded run predictable; a real line may repeat one.
  for (;;) {
    // Redraws until no ballast holds the value, so it can only spin without end once every 24-bit
    // value is taken.
    const std::uint32_t r = static_cast<std::uint32_t>(random_()) & kRandomMask;
    const bool taken = std::any_of(ballasts_.begin(), ballasts_.end(),
                                   [r](const SimBallast& b) { return b.randomAddress == r; });
    if (!taken) return r;
  }
}

// The returned reference stays valid only until ballasts_ next grows, since push_back may
// reallocate.
SimBallast& SimDaliLine::addBallast() {
  SimBallast b;
  b.randomAddress = drawRandom();
  ballasts_.push_back(b);
  return ballasts_.back();
}

void SimDaliLine::setBallasts(int n) {
  ballasts_.clear();
  for (int i = 0; i < n; ++i) addBallast();
}

void SimDaliLine::setAddressedBallasts(int n) {
  setBallasts(n);
  std::vector<SimBallast*> order;
  for (auto& b : ballasts_) order.push_back(&b);
  std::sort(order.begin(), order.end(), [](const SimBallast* a, const SimBallast* b) {
    return a->randomAddress < b->randomAddress;
  });
  // Pointers into ballasts_ are safe here because setBallasts has finished growing the vector.
  // Only the first 63 in this order get short addresses; any further ballasts keep -1.
  for (std::size_t i = 0; i < order.size() && i < 63; ++i)
    order[i]->shortAddress = static_cast<int>(i) + 1;
}

SimBallast* SimDaliLine::withShortAddress(int n) {
  for (auto& b : ballasts_)
    if (b.shortAddress == n) return &b;
  return nullptr;
}

// The address byte is in bits 15 to 8 and the data byte in bits 7 to 0; every frame is recorded,
// including one the repeat rule holds back.
std::optional<int> SimDaliLine::forward(int frame) {
  frames_.push_back(frame);
  const int address = (frame >> 8) & 0xFF;
  const int data = frame & 0xFF;
  if (needsTwice(address, data)) {
    // A repeatable frame acts only on its second identical arrival: the first is stored and
    // returns nothing, the second matches, clears it and falls through. Any other frame in between
    // clears the pending one, so 0xFF20, 0xFF00, 0xFF20 resets nothing.
    const bool second = pendingTwice_ == frame;
    pendingTwice_ = second ? std::nullopt : std::optional<int>(frame);
    if (!second) return std::nullopt;
  } else {
    pendingTwice_.reset();
  }
  if (isSpecial(address)) return special(address, data);
  // An even address byte carries direct arc power. address | 1 lets addressed match it in the odd
  // command form, so 0xFE becomes the 0xFF broadcast; data 0xFF leaves every level unchanged.
  if ((address & 1) == 1) return command(address, data);
  // Direct arc power.
  if (data != 0xFF)
    for (auto& b : ballasts_)
      if (addressed(b, address | 1)) b.level = data;
  return std::nullopt;
}

// Only COMPARE and VERIFY SHORT ADDRESS can answer, and their answer stays empty when no ballast
// matches.
std::optional<int> SimDaliLine::special(int address, int data) {
  std::optional<int> answer;
  switch (address) {
    case kTerminate:
      for (auto& b : ballasts_) b.initialised = b.withdrawn = false;
      break;
    case kDataTransfer:
      dtr_ = data;
      break;
    case kInitialise:
      for (auto& b : ballasts_) {
        // Data 0x00 selects every ballast, 0xFF those without a short address, and 0AAAAAA1 the
        // one with short address AAAAAA; any other value selects none.
        const bool chosen = data == 0x00 || (data == 0xFF && b.shortAddress < 0) ||
                            (shortAddressIn(data) && b.shortAddress == *shortAddressIn(data));
        if (!chosen) continue;
        b.initialised = true;
        b.withdrawn = false;
      }
      break;
    case kRandomise:
      for (auto& b : ballasts_) {
        if (!b.initialised) continue;
        // First moves the ballast's own address outside the 24-bit range, so drawRandom does not
        // count that address as taken and may draw it again.
        b.randomAddress = 0xFFFFFF + 1;  // out of the draw's way
        b.randomAddress = b.pinnedRandom ? *b.pinnedRandom : drawRandom();
      }
      break;
    case kCompare:
      for (const auto& b : ballasts_)
        if (b.initialised && !b.withdrawn && b.randomAddress <= search_) collide(answer, kYes);
      break;
    case kWithdraw:
      for (auto& b : ballasts_)
        if (b.initialised && b.randomAddress == search_) b.withdrawn = true;
      break;
    case kSearchHigh:
      // Each search command replaces one byte and keeps the other two: from 0xFFFFFF, a high byte
      // of 0x12 gives 0x12FFFF.
      search_ = (search_ & 0x00FFFF) | (static_cast<std::uint32_t>(data) << 16);
      break;
    case kSearchMiddle:
      search_ = (search_ & 0xFF00FF) | (static_cast<std::uint32_t>(data) << 8);
      break;
    case kSearchLow:
      search_ = (search_ & 0xFFFF00) | static_cast<std::uint32_t>(data);
      break;
    case kProgramShort:
      for (auto& b : ballasts_) {
        // Only an initialised ballast whose random address equals the search address takes the new
        // address. 0xFF removes its short address, and data that is neither 0xFF nor 0AAAAAA1
        // changes nothing.
        if (!b.initialised || b.randomAddress != search_ || b.refusesShortAddress) continue;
        if (data == 0xFF)
          b.shortAddress = -1;
        else if (shortAddressIn(data))
          b.shortAddress = *shortAddressIn(data);
      }
      break;
    case kVerifyShort:
      for (const auto& b : ballasts_)
        if (b.initialised && shortAddressIn(data) && b.shortAddress == *shortAddressIn(data))
          collide(answer, kYes);
      break;
    default:
      break;
  }
  return answer;
}

// 0xFF is broadcast, 0AAAAAAx names short address AAAAAA and 100GGGGx names group GGGG, so 0x85
// (1000 0101) names group 2; any other byte matches no ballast.
bool SimDaliLine::addressed(const SimBallast& b, int address) const {
  if (address == kBroadcast) return true;
  if ((address & 0x80) == 0) return b.shortAddress == ((address >> 1) & 0x3F);
  if ((address & 0xE0) == 0x80) return (b.groups >> ((address >> 1) & 0x0F)) & 1;
  return false;
}

// Applies the data to each addressed ballast in turn, and query answers from all of them collide
// into one value; a data byte that matches no case is ignored.
std::optional<int> SimDaliLine::command(int address, int data) {
  std::optional<int> answer;
  for (auto& b : ballasts_) {
    if (!addressed(b, address)) continue;
    if (data == kOff) {
      b.level = 0;
    } else if (data == kRecallMax) {
      b.level = kSimBallastMaxLevel;
    } else if (data == kRecallMin) {
      b.level = kSimBallastMinLevel;
    } else if (data == kReset) {
      b.level = kSimBallastMaxLevel;
      b.groups = 0;
      // RESET also clears the groups and sets the random address to 0xFFFFFF, leaving the short
      // address as it is.
      b.randomAddress = kRandomMask;
    } else if ((data & 0xF0) == kAddToGroup) {
      // Data 0x60 to 0x6F adds the ballast to group data & 0x0F and 0x70 to 0x7F removes it, so
      // 0x65 sets bit 5 of groups.
      b.groups = static_cast<std::uint16_t>(b.groups | (1u << (data & 0x0F)));
    } else if ((data & 0xF0) == kRemoveFromGroup) {
      b.groups = static_cast<std::uint16_t>(b.groups & ~(1u << (data & 0x0F)));
    } else if (data == kStoreDtrAsShort) {
      // Uses the value the last DATA TRANSFER stored: 0xFF removes the short address, 0AAAAAA1
      // sets it, and anything else leaves it.
      if (dtr_ == 0xFF)
        b.shortAddress = -1;
      else if (shortAddressIn(dtr_))
        b.shortAddress = *shortAddressIn(dtr_);
    } else if (data == kQueryBallast) {
      collide(answer, kYes);
    } else if (data == kQueryGroupsLow) {
      collide(answer, b.groups & 0xFF);
    } else if (data == kQueryGroupsHigh) {
      collide(answer, (b.groups >> 8) & 0xFF);
    }
  }
  return answer;
}

// Only modules whose layout is a DALI group block have a line. The first call for a serial also
// gives the line kDefaultBallasts addressed ballasts; a line made earlier through the serial
// overload keeps its own ballasts.
SimDaliLine* SimDaliLines::line(const SimModule& module) {
  if (module.layout().blockKind != BlockKind::DaliGroup) return nullptr;
  const std::string serial = module.serial();
  if (lines_.find(serial) == lines_.end()) {
    SimDaliLine& made = line(serial);
    made.setAddressedBallasts(kDefaultBallasts);
  }
  return &lines_.at(serial);
}

SimDaliLine& SimDaliLines::line(const std::string& serial) {
  const auto it = lines_.find(serial);
  if (it != lines_.end()) return it->second;
  // A new line's seed is the shared seed plus the serial read as a decimal number (0 when the
  // serial does not start with digits), so serial "123" under seed 1 draws from 124.
  const auto seed = seed_ + static_cast<std::uint32_t>(std::strtoul(serial.c_str(), nullptr, 10));
  return lines_.emplace(serial, SimDaliLine(seed)).first->second;
}

SimDaliLine& SimDaliLines::setLine(const std::string& serial, int n, std::uint32_t seed) {
  // Replaces any existing line for this serial, discarding its ballasts and recorded frames.
  lines_.erase(serial);
  SimDaliLine& made = lines_.emplace(serial, SimDaliLine(seed)).first->second;
  made.setBallasts(n);
  return made;
}

std::optional<std::string> SimDaliLines::answer(const SimModule& module, const std::string& data) {
  SimDaliLine* dali = line(module);
  if (!dali || data.size() < 4) return std::nullopt;
  int frame = 0;
  // Each character carries one nibble as 48 + value, so ":300" decodes to 0xA300, a DATA TRANSFER
  // of 0; characters after the fourth are ignored.
  for (int i = 0; i < 4; ++i)
    frame = frame * 16 + ((static_cast<unsigned char>(data[i]) - 48) & 15);
  const auto backward = dali->forward(frame);
  std::string out = "0";
  if (backward) {
    out += static_cast<char>(48 + ((*backward >> 4) & 15));
    out += static_cast<char>(48 + (*backward & 15));
  }
  return out;
}

// Splits at the first '=' and at the first comma after it: "12=5,7" gives serial "12", 5 ballasts
// and seed 7.
std::optional<DaliLineOption> parseDaliLineOption(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return std::nullopt;
  DaliLineOption o;
  o.serial = text.substr(0, eq);
  const std::string rest = text.substr(eq + 1);
  const auto comma = rest.find(',');
  const std::string count = rest.substr(0, comma);
  char* end = nullptr;
  const long n = std::strtol(count.c_str(), &end, 10);
  // The count must be entirely decimal text from 0 to 200; an empty count, trailing characters or
  // an empty seed after a comma yields nothing.
  if (count.empty() || *end != '\0' || n < 0 || n > 200) return std::nullopt;
  o.ballasts = static_cast<int>(n);
  if (comma != std::string::npos) {
    const std::string seed = rest.substr(comma + 1);
    const unsigned long s = std::strtoul(seed.c_str(), &end, 10);
    if (seed.empty() || *end != '\0') return std::nullopt;
    o.seed = static_cast<std::uint32_t>(s);
  }
  return o;
}

}  // namespace orv::sim
