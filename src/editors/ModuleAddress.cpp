#include "editors/ModuleAddress.h"

#include "records/ModelTraits.h"

namespace orv {

ModuleAddressing channelAddressesFor(const std::string& model, int M, int enabledGroups) {
  ModuleAddressing r;
  r.moduleAddress = M;
  const char kind = model.size() >= 3 ? model[2] : ' ';
  const int digit = model.size() >= 4 && model[3] >= '0' && model[3] <= '9' ? model[3] - '0' : 0;
  constexpr int kLargestLevelAddress = 32;
  switch (kind) {
    case 'R':
      for (int k = 1; k <= 6; ++k) r.addresses.push_back(M * 6 + k);
      break;
    case 'W':
      for (int k = 1; k <= 2; ++k) r.addresses.push_back(M * 2 + k);
      break;
    case 'D':
    case 'B':
    case 'F':
    case 'A':
    case 'T':
    case 'M':  // the climate controller is a one-channel model like the others
      if (model == kModelDaliGateway) {
        const int n = enabledGroups;
        while (n > 0 && r.moduleAddress > 0 && r.moduleAddress * n + n > kLargestLevelAddress)
          --r.moduleAddress;
        for (int g = 1; g <= n; ++g) r.addresses.push_back(r.moduleAddress * n + g);
      } else if (digit == 2) {
        r.addresses = {2 * M + 1, 2 * M + 2};
      } else {
        r.addresses = {M + 1};
      }
      break;
    default:
      break;
  }
  return r;
}

}  // namespace orv
