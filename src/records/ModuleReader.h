#pragma once

#include <functional>
#include <string>

#include "link/Link.h"
#include "link/Prompt.h"

namespace orv {

// Over the HTTP relay a record comes in pieces of this many characters, each answer led by the
// echo "TAG"; an answer of full length means that more follow.
inline constexpr int kTagChunkLength = 1000;
inline constexpr int kTagEchoLength = 3;
// Empty relay answers in a row after which the user decides whether to keep asking for the
// same piece. Each request already waits up to ten seconds in the relay transport, so ten of
// them are well over a minute of silence.
inline constexpr int kUnansweredChunkLimit = 10;

// What reading shows on the way; every hook is optional.
struct ReadHooks {
  std::function<void(int maximum, int value)> progress{};   // the progress bar
  std::function<void(const std::string&)> firmwareLabel{};  // header label CF, e.g. "1.11"
  std::function<void()> rescan{};                           // OK on text 96: rescan the bus
};

// The answer's data: the text between its first STX and the closing ETB ETX; empty when the
// answer holds no STX.
std::string answerData(const std::string& answer);

// Sends the query and returns the data of its answer.
std::string CtiVratJenHodn(Link& link, const std::string& query, bool answerRequired);

// The module a read is about: what the reader needs of its tree node.
struct ModuleRef {
  std::string serial;  // the node's text: five digits
  std::string model;   // the text of the node's model group ("QVR637")
  std::string marker;  // the node's marker, put before the record read
};

enum class ReadOutcome {
  Read,       // every exchange answered: the record is the module's
  Rescanned,  // the module was silent and the user chose to rescan the bus
  Failed,     // an exchange failed and the user gave up (or a fault broke the read off)
};

struct ModuleRead {
  ReadOutcome outcome = ReadOutcome::Failed;
  // The DeviceRecord at its layout's length. After a failure it holds what was read before it,
  // the rest blank: it is not the module's record and must not be stored or downloaded.
  std::string record;
  std::string failedQuery;  // the command text that failed; empty when none did
  std::string error;        // why: the link's last failure or the fault's text
};

// Reads the module from the bus (or, in HTTP mode, from the relay). The first required exchange
// that fails ends the read: the user has given up on it once, and a record with a hole in it is
// of no use.
ModuleRead readModule(Link& link, Prompt& prompt, const ModuleRef& module,
                      const ReadHooks& hooks = {});

// Reads the module and returns its marker followed by the fresh DeviceRecord; "" when the read
// did not give the module's whole record: the module was silent and the user chose to rescan
// the bus (after `hooks.rescan` ran), an exchange failed, or the user gave up on a silent HTTP
// relay. Callers keep what they had on "".
std::string Tag_ZeZarizeniDoTagu(Link& link, Prompt& prompt, const ModuleRef& module,
                                 const ReadHooks& hooks = {});

}  // namespace orv
