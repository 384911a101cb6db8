// Answer judging: whatever arrives, an accepted answer is one whole frame that was received and
// answers the query; nothing else is ever accepted. The first input byte picks the query and
// whether an answer is required, the rest is what the line delivered.
#include <iterator>

#include "FuzzCheck.h"
#include "link/Frame.h"
#include "records/ModuleReader.h"

namespace orv::fuzz {

int answerJudgeOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "answer judging";
  if (size == 0) return 0;
  const std::string queries[] = {
      headerQuery("10231"),
      moduleCommand('A', "10231"),
      moduleCommand('0', "90120", "201"),
      std::string("\"") + STX,
      relayStateQuery(0, 5),
      levelQuery(3, "12"),
      std::string(kBusBodyPrefix) + "y2" + headerQuery("10231"),
  };
  const std::string& query = queries[data[0] % std::size(queries)];
  const bool required = (data[0] & 0x80) != 0;
  const std::string frame = frameQuery(query);
  const std::string received = bytes(data + 1, size - 1);

  const AnswerJudgement j = judgeAnswer(frame, received, required);
  switch (j.verdict) {
    case AnswerVerdict::Empty:
      check(received.empty() && !required, kName, "silence where an answer was required");
      break;
    case AnswerVerdict::Rejected:
      check(!j.error.empty(), kName, "rejected without a reason");
      break;
    case AnswerVerdict::Accepted:
    case AnswerVerdict::Damaged: {
      const std::string& a = j.answer;
      check(a.size() >= 3 && a.front() == SOH, kName, "accepted answer without SOH");
      check(a.compare(a.size() - 2, 2, std::string{ETB, ETX}) == 0, kName,
            "accepted answer without ETB ETX");
      check(a.find(SOH, 1) == std::string::npos, kName, "accepted two answers");
      check(received.find(a) != std::string::npos, kName, "accepted what was not received");
      check(echoesQuery(frame, a), kName, "accepted an answer to another query");
      check((a.find(ENQ) != std::string::npos) == (j.verdict == AnswerVerdict::Damaged), kName,
            "parity damage misjudged");
      const std::string d = answerData(a);
      check(d.size() < a.size(), kName, "answer data longer than the answer");
      break;
    }
  }
  isWriteAcknowledged(received, query);
  answerData(received);
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(answerJudgeOne)
