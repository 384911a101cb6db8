/*
 * Builds requests, the simulated answer and the acknowledgement check from the same kRewriteCodes
 * entry; at() throws std::out_of_range for any code other than 0 or 1.
 */
#include "records/RewriteCodes.h"

#include "link/Frame.h"

namespace orv {

std::string rewriteRequest(const std::string& serial, int code) {
  return std::string(1, kRewriteCommand) + serial + STX +
         std::string(kRewriteCodes.at(code).request);
}

std::string rewriteAnswerData(int code) {
  return std::string(1, kRewriteModeMark) + std::string(kRewriteCodes.at(code).answer);
}

bool rewriteAcknowledged(const std::string& answer, const std::string& serial, int code) {
  const std::string head = std::string(1, SOH) + "y2" + kRewriteCommand + serial + STX;
  // A six-character serial makes the head fill characters 1 to 11, leaving the four compared
  // below.
  if (answer.size() != 15 || answer.compare(0, head.size(), head) != 0) return false;
  // Characters 12 to 15 (from 1): the answer code, ETB, ETX.
  const std::string tail = std::string(kRewriteCodes.at(code).answer) + ETB + ETX;
  return answer.compare(11, 4, tail) == 0;
}

}  // namespace orv
