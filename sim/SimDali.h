#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace orv::sim {

class SimModule;

// One simulated DALI ballast: its 24-bit random address, short address (none: -1), groups,
// arc level and the state of the addressing procedure.
struct SimBallast {
  std::uint32_t randomAddress = 0xFFFFFF;
  int shortAddress = -1;
  std::uint16_t groups = 0;  // bit g: member of group g
  int level = 0;             // 0 off, 1 to 254
  bool initialised = false;  // between INITIALISE and TERMINATE
  bool withdrawn = false;
  // A faulty ballast: PROGRAM SHORT ADDRESS does not reach its memory.
  bool refusesShortAddress = false;
  // The address RANDOMISE gives (tests place a ballast where they want it); none: drawn.
  std::optional<std::uint32_t> pinnedRandom;
};

// The arc level RECALL MIN LEVEL gives.
inline constexpr int kSimBallastMinLevel = 85;
inline constexpr int kSimBallastMaxLevel = 254;
// Time of one DALI exchange behind the gateway: the forward frame (19 bits at 1200 baud), the
// settling time and a backward frame.
inline constexpr std::int64_t kDaliExchangeUs = 28000;

// The DALI line behind one gateway. Forward frames are handled as the DALI standard says:
// configuration commands (RESET, STORE DTR AS SHORT ADDRESS, ADD/REMOVE FROM GROUP) and
// INITIALISE and RANDOMISE take effect only when the same frame comes twice in a row; backward
// frames of several ballasts collide (the line is pulled low by any sender, so the bytes AND).
class SimDaliLine {
 public:
  explicit SimDaliLine(std::uint32_t seed = 1) : random_(seed) {}

  // Replaces the ballasts by n new ones without short address, their random addresses drawn.
  void setBallasts(int n);
  // n ballasts with short addresses 1 to n, in ascending order of their random addresses.
  void setAddressedBallasts(int n);
  SimBallast& addBallast();
  std::vector<SimBallast>& ballasts() { return ballasts_; }
  const std::vector<SimBallast>& ballasts() const { return ballasts_; }
  SimBallast* withShortAddress(int n);

  // One forward frame; the backward frame, if any ballast answered.
  std::optional<int> forward(int frame);
  // Every forward frame the line carried, in order.
  const std::vector<int>& frames() const { return frames_; }
  void clearFrames() { frames_.clear(); }
  std::uint32_t searchAddress() const { return search_; }

 private:
  std::uint32_t drawRandom();
  std::optional<int> special(int address, int data);
  std::optional<int> command(int address, int data);
  bool addressed(const SimBallast& b, int address) const;

  std::vector<SimBallast> ballasts_;
  std::vector<int> frames_;
  std::mt19937 random_;
  std::uint32_t search_ = 0xFFFFFF;
  int dtr_ = 0;
  std::optional<int> pendingTwice_;  // a frame that takes effect when it comes again now
};

// The DALI lines of the simulated gateways, by serial number.
class SimDaliLines {
 public:
  explicit SimDaliLines(std::uint32_t seed = 1) : seed_(seed) {}

  // The line of the gateway (made on first use, with kDefaultBallasts addressed ballasts);
  // nullptr for a module that is no gateway.
  SimDaliLine* line(const SimModule& module);
  // The line of a serial number, made without ballasts when there is none yet.
  SimDaliLine& line(const std::string& serial);
  // A new line for the serial number with n ballasts without short address, drawn from seed.
  SimDaliLine& setLine(const std::string& serial, int n, std::uint32_t seed);
  // The gateway's answer data to its DALI command (data after STX: four characters of code
  // 48 + nibble): one status character, then the backward frame as two such characters.
  std::optional<std::string> answer(const SimModule& module, const std::string& data);

  static constexpr int kDefaultBallasts = 4;

 private:
  std::uint32_t seed_;
  std::map<std::string, SimDaliLine> lines_;
};

// The command character of a gateway's DALI frame.
inline constexpr char kDaliGatewayCommand = '`';

// "--dali SERIAL=N[,seed]": the serial number, the number of ballasts and the seed.
struct DaliLineOption {
  std::string serial;
  int ballasts = 0;
  std::uint32_t seed = 1;
};
std::optional<DaliLineOption> parseDaliLineOption(const std::string& text);

}  // namespace orv::sim
