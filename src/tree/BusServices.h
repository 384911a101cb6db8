#pragma once

#include <string>

#include "DeviceTree.h"
#include "link/WriteGuard.h"
#include "records/DeviceRecord.h"

namespace orv {

class Clock;
class Link;

// What panels and tool windows may ask of the bus and of the shown module. The session
// implements it over the link, the device tree and the status bar; tests give a recording fake.
class BusServices {
 public:
  virtual ~BusServices() = default;

  // `LinkQuery`: the checked answer, or "" when there was none.
  virtual std::string query(const std::string& text, bool answerRequired) = 0;
  // `LinkWrite`: false when the module did not acknowledge the write.
  virtual bool write(const std::string& command) = 0;
  // `LinkSend`: a whole frame put on the line without waiting for an answer.
  virtual void send(const std::string& frame) = 0;
  // `LinkSend` and `LinkRead`: a frame put on the line and its answer read and dropped.
  virtual void sendAndDropAnswer(const std::string& frame) { send(frame); }
  // `KontrolAdr` over the on-line modules, its texts shown; true when it found conflicts.
  virtual bool addressConflicts() = 0;
  // A message box with a language text.
  virtual void message(const std::string& text) = 0;
  // Stores one field of block n in the shown module's record (the tree node, not the module).
  virtual void storeShownField(int n, BlockField field, const std::string& value) = 0;
  // The bank the module header shows (on-line frames address the bank as edited).
  virtual int shownBank() = 0;
  // The link and its clock, for the one procedure that waits on the line itself while the
  // window's events run (learning an IR code); nullptr where the services have none.
  virtual Link* waitingLink() { return nullptr; }
  virtual Clock* waitingClock() { return nullptr; }
  // The device tree and the node whose record the editors show (0: none), for panels that name
  // other modules' channels (the key panel's cue rows); no tree by default.
  virtual const DeviceTree* deviceTree() const { return nullptr; }
  virtual int shownNode() const { return 0; }
  // What changes to modules pass first (the write journal): an operation of the user's that
  // writes is a WriteOperation on it. nullptr where there is none.
  virtual WriteGuard* writeGuard() { return nullptr; }
};

}  // namespace orv
