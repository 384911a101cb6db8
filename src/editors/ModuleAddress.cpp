/*
 * Turns a module address M into channel addresses by the model's address form: channel models give
 * each module a run of n consecutive addresses, and the DALI gateway first lowers M until its last
 * enabled group fits at 32.
 */
#include "editors/ModuleAddress.h"

#include "records/ModelTraits.h"

namespace orv {

ModuleAddressing channelAddressesFor(const std::string& model, int M, int enabledGroups) {
  ModuleAddressing r;
  r.moduleAddress = M;
  const ModelTraits& traits = modelTraits(model);
  constexpr int kLargestLevelAddress = 32;
  switch (traits.addressForm) {
    case AddressForm::Channels: {
      const int n = traits.early.channels;
      // Example: n = 2, M = 3 gives 7 and 8.
      for (int k = 1; k <= n; ++k) r.addresses.push_back(M * n + k);
      break;
    }
    case AddressForm::DaliGroups: {
      const int n = enabledGroups;
      // Example: n = 4, M = 8 gives 36, so M drops to 7 and the groups get 29 to 32; n = 0 leaves
      // M unchanged and gives no addresses.
      while (n > 0 && r.moduleAddress > 0 && r.moduleAddress * n + n > kLargestLevelAddress)
        --r.moduleAddress;
      for (int g = 1; g <= n; ++g) r.addresses.push_back(r.moduleAddress * n + g);
      break;
    }
    case AddressForm::None:
      break;
  }
  return r;
}

}  // namespace orv
