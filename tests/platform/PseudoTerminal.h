#pragma once

#include <string>

namespace orv::test {

// A pseudo-terminal pair: the program opens the slave device as its serial port, the test
// plays the bus through the master side.
class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& slavePath() const { return slavePath_; }

  void write(const std::string& bytes);
  // Reads until `count` bytes came or `timeoutMs` passed; returns what came.
  std::string read(std::size_t count, int timeoutMs);
  // Hangs up: the slave side then reports an I/O error.
  void closeMaster();

 private:
  int master_ = -1;
  std::string slavePath_;
};

}  // namespace orv::test
