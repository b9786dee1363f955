// Fixtures for tests of the real event path on SDL's dummy video driver: the platform started
// once for a suite, and a window with the event pump.
#pragma once

#include <gtest/gtest.h>

#include "core/playfield.h"
#include "platform/events.h"
#include "platform/window.h"

namespace vellicor::testing {

// The platform up for the whole suite, no window: for tests that make their own devices first.
class PlatformTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(platform::init()); }
  static void TearDownTestSuite() { platform::shutdown(); }
};

// A game-sized window and the event pump, whatever opening the window queued already fetched.
class DisplayTest : public PlatformTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.usable());
    events.fetch();
  }

  Window window{WIDTH, HEIGHT, "VELLICOR TRIAL"};
  platform::EventPump events;
};

}  // namespace vellicor::testing
