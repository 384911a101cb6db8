#pragma once

#include <string>

namespace orv {

class Link;

// The names of the user's operations that write to modules, as the write journal lists them.
namespace operation {
inline constexpr const char* kDownload = "download";
inline constexpr const char* kOnLine = "on-line";
inline constexpr const char* kTransfer = "transfer";
inline constexpr const char* kRestore = "restore";
inline constexpr const char* kPreset = "preset";
inline constexpr const char* kKeys = "keys";
inline constexpr const char* kIrList = "IR list";
inline constexpr const char* kClockSet = "clock set";
inline constexpr const char* kDaliAddressing = "DALI addressing";
inline constexpr const char* kDaliGroups = "DALI groups";
inline constexpr const char* kPutBack = "put back";
inline constexpr const char* kCompareWrite = "compare";
// A write that no operation named (a command typed in the monitor or given to orv-cli write).
inline constexpr const char* kWrite = "write";
}  // namespace operation

// What stands between the program and every change it makes to a module: the write journal.
// The link asks it before each write command with a serial number; operations that change a
// module through queries (the clock, the DALI line) ask it themselves.
class WriteGuard {
 public:
  virtual ~WriteGuard() = default;

  // An operation of the user's begins or ends. Operations do not nest: one begun inside another
  // belongs to the outer one.
  virtual void beginOperation(const std::string& name) = 0;
  virtual void endOperation() = 0;
  // Before anything that changes module `serial` goes out. False when it must not go out: what
  // the module holds could not be kept (the guard has told the user why, once per operation).
  virtual bool beforeChange(const std::string& serial) = 0;
  // The whole record of module `serial` was just read from the bus.
  virtual void moduleRead(const std::string& serial, const std::string& record) = 0;
  // What module `serial` holds after the operation's writes, known without reading it back.
  virtual void recordKnown(const std::string& serial, const std::string& record) = 0;
};

// One operation of the user's, for as long as it stands. Without a guard it does nothing and
// every change may go out.
class WriteOperation {
 public:
  WriteOperation(WriteGuard* guard, const std::string& name);
  WriteOperation(Link& link, const std::string& name);
  ~WriteOperation();
  WriteOperation(const WriteOperation&) = delete;
  WriteOperation& operator=(const WriteOperation&) = delete;

  // Before a change made through queries: false when it must not go out.
  bool change(const std::string& serial);
  // What the module holds after the operation, when it is known without reading it back.
  void known(const std::string& serial, const std::string& record);

 private:
  WriteGuard* guard_ = nullptr;
};

// The serial number of a module command text (command character, five digits, STX); empty for
// any other text.
std::string commandSerial(const std::string& text);

}  // namespace orv
