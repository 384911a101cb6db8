/*
 * Loads the demo records into the simulated bus and attaches the link to the bus's transport.
 * exchange sends raw bytes and collects replies on the virtual clock, command frames a module
 * command before exchanging it, and answerData strips that answer down to its data.
 */
#include "support/SimLinkFixture.h"

#include "link/Frame.h"
#include "support/DemoRecords.h"

namespace orv::test {

SimLinkFixture::SimLinkFixture() {
  bus.setModules(demoRecordList());
  link.setTransport(&transport);
}

std::string SimLinkFixture::exchange(const std::string& bytes, std::int64_t waitMs) {
  transport.send(bytes);
  const std::int64_t deadline = clock.nowMs() + waitMs;
  // Reading goes on until no more data comes before the deadline, so an answer that arrives in
  // several chunks is collected whole.
  std::string got;
  while (transport.waitForData(deadline)) got += transport.read();
  return got;
}

std::string SimLinkFixture::command(const std::string& text) {
  return exchange(frameModuleBody(text));
}

std::string SimLinkFixture::answerData(const std::string& text) {
  const std::string answer = command(text);
  const auto stx = answer.find(STX);
  if (stx == std::string::npos || answer.size() < stx + 3) return "<no answer>";
  // Example: with STX at index 1 of a 7-byte answer, substr(2, 3) keeps the three bytes between
  // STX and the last two. Fewer than two bytes after STX give the placeholder.
  return answer.substr(stx + 1, answer.size() - stx - 3);
}

}  // namespace orv::test
