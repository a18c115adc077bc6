/*
 * Checks that the host reports the build's configured API version, both as a number and in its
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/host_info.h"

TEST(HostInfo, ReportsTheConfiguredApiVersion) {
  EXPECT_EQ(loom::hostApiVersion(), LOOM_API_VERSION);
  EXPECT_NE(std::string(loom::hostVersionText()).find(std::to_string(LOOM_API_VERSION)), std::string::npos);
}
