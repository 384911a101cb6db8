#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "visualisation/LightScene.h"

namespace orv {

// The on-line side of the light view: reading the channels' states back and dimming a channel
// when its light's slider moves.

// The state query of an entry: "JINA?d" (relay) or "JINA?f" (dimmer), the bank, the address
// as two digits, STX.
std::string stateQuery(const ChannelEntry& entry);
// The state an answer gives: "99" or "0" for a relay (the tenth character's lowest bit),
// "NN %" for a dimmer (characters 10 and 11); nothing without an answer.
std::optional<std::string> stateFromAnswer(const ChannelEntry& entry, const std::string& answer);
// The number a state stands for ("40 %" is 40, "99" is 99).
int stateLevel(const std::string& state);

// The set-a-level frame: SOH, "f", the level as "00", "0", STX, the bank digit, "/" repeated
// (address - 1) times, "3", ETB, ETX.
std::string levelFrame(int bank, int address, int level);

// One run of the on-line timer over the channel list. A run that starts while another runs
// (an event let through between two queries) does nothing.
class LightPoller {
 public:
  struct Hooks {
    std::function<std::string(const std::string&)> query;  // `LinkQuery`, answer required
    std::function<void()> letEventsRun;
    // The entry's state changed: the light with that ID takes the level from the poll.
    std::function<void(const ChannelEntry&, int level)> stateChanged;
  };
  explicit LightPoller(Hooks hooks) : hooks_(std::move(hooks)) {}

  // Polls every entry of a module on the bus whose state is known; false when a run was
  // already going on.
  bool run(std::vector<ChannelEntry>& list);
  bool running() const { return running_; }

 private:
  Hooks hooks_;
  bool running_ = false;
};

// The "Online" switch: a channel dragged over the view pauses the polling until the drag ends,
// then the switch is as it was.
class OnlineSwitch {
 public:
  bool on() const { return on_; }
  void set(bool on) { on_ = on; }
  void dragStarted() {
    if (!remembered_) remembered_ = on_;
    on_ = false;
  }
  void dragEnded() {
    if (remembered_) on_ = *remembered_;
    remembered_.reset();
  }
  bool dragging() const { return remembered_.has_value(); }

 private:
  bool on_ = true;
  std::optional<bool> remembered_;
};

// What the level slider of a light does.
struct SliderResult {
  std::optional<std::string> frame;  // the frame to send, when one goes out
  float intensity = 0;               // the light's new intensity (level / 10000)
  std::string param;                 // the entry's new "Param"
};
// The slider step for a light's channel entry (nullptr when the ID has none): the set-a-level
// frame unless the change comes from the poll or "Online" is off.
SliderResult sliderStep(const ChannelEntry* entry, int level, bool fromPoll, bool online);

}  // namespace orv
