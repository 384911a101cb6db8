#pragma once

#include <string>
#include <vector>

namespace orv {

// The channel addresses that follow from a module address M in the per-module addressing mode.
struct ModuleAddressing {
  int moduleAddress = 0;       // M, or lower when M would push a DALI group past 32
  std::vector<int> addresses;  // channel 1.., or the enabled DALI groups in group order
};

// By the model's kind letter: relays 6M + k; IR channels 2M + k; one-channel models M + 1;
// two-channel models 2M + 1 and 2M + 2; the DALI gateway gives its n enabled groups nM + 1 to
// nM + n, lowering M while that would exceed 32. The control unit gets nothing.
ModuleAddressing channelAddressesFor(const std::string& model, int M, int enabledGroups);

}  // namespace orv
