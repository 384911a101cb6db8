/*
 * Checks, for each model and module address, the module address that channelAddressesFor returns
 * and the channel addresses it lists. Each case gives its input and the expected result.
 */
#include "editors/ModuleAddress.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ModuleAddress, ChannelAddressesByKind) {
  struct Case {
    const char* model;
    int M;
    int groups;
    // May differ from M: QVF162 at 8 with 4 groups returns 7.
    int resultM;
    std::vector<int> addresses;
  };
  // For QVR637 the six channels start at 6*M+1, so 15 gives 91 to 96. An empty list expects no
  // channels.
  for (const Case& c :
       {Case{"QVR637", 15, 0, 15, {91, 92, 93, 94, 95, 96}},
        Case{"QVR637", 2, 0, 2, {13, 14, 15, 16, 17, 18}}, Case{"QVD174", 31, 0, 31, {32}},
        Case{"QVM147", 4, 0, 4, {5}}, Case{"QVD259", 15, 0, 15, {31, 32}},
        Case{"QVA243", 3, 0, 3, {7, 8}}, Case{"QVW281", 47, 0, 47, {95, 96}},
        Case{"QVF162", 8, 4, 7, {29, 30, 31, 32}}, Case{"QVF162", 3, 2, 3, {7, 8}},
        Case{"QVF162", 31, 15, 1, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
        Case{"QVF162", 5, 0, 5, {}}, Case{"QVE154", 3, 0, 3, {}}}) {
    const ModuleAddressing r = channelAddressesFor(c.model, c.M, c.groups);
    // The model and M label any failing case.
    EXPECT_EQ(r.moduleAddress, c.resultM) << c.model << " " << c.M;
    EXPECT_EQ(r.addresses, c.addresses) << c.model << " " << c.M;
  }
}

}  // namespace
}  // namespace orv
