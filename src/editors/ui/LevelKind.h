#pragma once

#include <string>

#include "records/Encoders.h"

namespace orv {

struct ModuleEditorValues;

// What the level rows do differently for one kind of block. The level panel shows the same rows
// for every kind and asks the kind of the loaded model where they differ: which boxes a row
// fills, which block of the record a row stands for, the controls the kind adds, and the write
// that opens a row on the module for on-line dimming.
class LevelKind {
 public:
  virtual ~LevelKind() = default;

  // The row shows only a minimum and a maximum: no intermediate level, no fades.
  virtual bool minimumAndMaximumOnly() const { return false; }
  // The rows' levels can be dimmed on line.
  virtual bool dimsOnLine() const { return true; }
  // The rows take their addresses from the module address.
  virtual bool takesModuleAddress() const { return true; }
  // The record block whose previous values row k shows.
  virtual int previousBlock(int k, const ModuleEditorValues& previous) const;

  // Shows the kind's own controls for a record, after the rows were loaded.
  virtual void show(const ModuleEditorValues& shown) { (void)shown; }
  // The previous values of the kind's own controls, when the rows' blocks are whole.
  virtual void showPrevious(const ModuleEditorValues& previous) { (void)previous; }

  // The write that opens (or closes) row k, showing `row`, on the module of `serial`, and the
  // record block it writes.
  virtual std::string openingCommand(const std::string& serial, int k, const LevelRowValues& row,
                                     const NumberFormat& format, int* block) const = 0;
};

// The dimmer family (dimmers, the 0-10 V output, fluorescent dimmers): each row is the channel
// of its number, written with `KodStm`.
class DimmerLevels : public LevelKind {
 public:
  std::string openingCommand(const std::string& serial, int k, const LevelRowValues& row,
                             const NumberFormat& format, int* block) const override;
};

// The climate controller: one row of temperatures, a minimum and a maximum in degrees Celsius,
// and nothing to dim.
class ClimateLevels : public DimmerLevels {
 public:
  bool minimumAndMaximumOnly() const override { return true; }
  bool dimsOnLine() const override { return false; }
};

}  // namespace orv
