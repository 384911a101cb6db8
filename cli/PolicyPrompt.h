#pragma once

#include <ostream>
#include <string>

#include "CliOptions.h"
#include "link/Prompt.h"

namespace orv::cli {

// Answers the link's questions by the policy of --answer and writes both, one line each, to
// the log (stderr in orv-cli).
class PolicyPrompt : public Prompt {
 public:
  PolicyPrompt(AnswerPolicy policy, std::ostream& log) : policy_(policy), log_(log) {}

  Answer ask(const std::string& text, Buttons buttons) override;

 private:
  Answer choose(const std::string& text, Buttons buttons);

  AnswerPolicy policy_;
  std::ostream& log_;
};

}  // namespace orv::cli
