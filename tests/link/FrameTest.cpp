#include <gtest/gtest.h>

#include "link/Frame.h"

TEST(Frame, Placeholder) {
  EXPECT_EQ(orv::frameModuleBody("x").size(), 6u);
}
