// The event pump under SDL's dummy video driver, with events pushed into SDL's queue beneath it
// and gamepads plugged in through SDL's virtual joysticks: taps shorter than a frame, focus
// losses, floods of events, and pads that come, go, hold and let go.
#include "platform/events.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/gamepad_layout.h"
#include "input/live_input.h"
#include "platform/window.h"
#include "support/display_test.h"
#include "support/headless.h"
#include "support/sdl_events.h"

namespace vellicor {
namespace {

using testing::VirtualPad;

using EventPumpTest = testing::DisplayTest;
// Pads, without a window: SDL drops pad events while a window exists that has no keyboard
// focus, and windows of the dummy driver never get it.
using EventPumpPads = testing::PlatformTest;

const KeyCode J = keys::letter('j');
const KeyCode K = keys::letter('k');

TEST_F(EventPumpTest, AKeyThatWentDownSinceTheLastFetchIsHeldForOneSnapshot) {
  // Pushed events leave SDL's own key state alone: what the snapshot holds here is what the pump
  // saw go down, the tap, and nothing else.
  struct Push {
    KeyCode key;
    bool down;
    bool repeat;
  };
  struct Case {
    const char* name;
    std::vector<Push> pushed;
    std::vector<KeyCode> held;
  };
  const Case cases[] = {
      {"down and up again", {{K, true, false}, {K, false, false}}, {K}},
      {"two taps of two keys", {{K, true, false}, {K, false, false}, {J, true, false}}, {K, J}},
      {"the same key twice", {{K, true, false}, {K, false, false}, {K, true, false}}, {K}},
      {"a repeat is no press", {{K, true, true}}, {}},
      {"a release alone", {{J, false, false}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Push& p : c.pushed) {
      ASSERT_TRUE(p.down ? testing::push_sdl_key_down(p.key, p.repeat)
                         : testing::push_sdl_key_up(p.key));
    }
    events.fetch();
    const KeySnapshot snap = events.snapshot();
    EXPECT_EQ(snap.held(), c.held);
    EXPECT_EQ(events.snapshot().held(), c.held) << "a second snapshot of the same frame";
    events.fetch();
    EXPECT_TRUE(events.snapshot().held().empty()) << "the tap outlived its frame";
  }
}

TEST_F(EventPumpTest, FocusLossIsReportedInOrder) {
  ASSERT_TRUE(testing::push_sdl_key_down(J, false));
  ASSERT_TRUE(testing::push_sdl_focus_lost());
  const std::vector<InputEvent> got = events.fetch();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, InputEvent::Type::key_down);
  EXPECT_EQ(got[1].type, InputEvent::Type::focus_lost);
}

TEST_F(EventPumpTest, AFloodOfRepeatsAndReleasesLeavesOnlyThePresses) {
  // A stuck key repeating, and a key bouncing: tens of thousands of events in one frame.
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(testing::push_sdl_key_down(J, true));
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(testing::push_sdl_key_up(J));
  ASSERT_TRUE(testing::push_sdl_key_down(K, false));
  const std::vector<InputEvent> got = events.fetch();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].key, K);
  EXPECT_EQ(events.snapshot().held(), (std::vector<KeyCode>{K}));
  EXPECT_TRUE(events.fetch().empty()) << "the queue was emptied";

  // A noisy stick and a busy mouse: SDL's own devices do not even queue their motion (it is
  // switched off); pushed straight into the queue, it is drained and dropped.
  testing::push_sdl_motion_noise(0, 20000);
  EXPECT_TRUE(events.fetch().empty());
  EXPECT_TRUE(events.snapshot().held().empty());
}

// The pump as the session's input: the keyboard (nothing held) and the pads, with the layout.
ActionSet held_actions(platform::EventPump& events) {
  LiveInput input(events, &events);
  return input.held_actions(testing::test_controls());
}

ActionSet actions(std::initializer_list<Action> list) {
  ActionSet s;
  for (Action a : list) s.add(a);
  return s;
}

TEST_F(EventPumpPads, PadsPluggedInBeforeAndDuringTheGameAllCount) {
  VirtualPad early;  // plugged in before the pump starts
  if (!early.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  platform::EventPump events;
  events.fetch();
  ASSERT_EQ(events.pad_states().size(), 1u);
  early.set(PadButton::east, true);
  VirtualPad late;  // hot-plugged
  late.set_left_stick(-32768, 0);
  events.fetch();
  ASSERT_EQ(events.pad_states().size(), 2u);
  EXPECT_EQ(held_actions(events), actions({Action::parry, Action::left}));

  late.set(PadButton::start, true);
  const std::vector<InputEvent> got = events.fetch();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, InputEvent::Type::pad_button);
  EXPECT_EQ(got[0].button, PadButton::start);
  EXPECT_EQ(held_actions(events), actions({Action::parry, Action::left})) << "Start is no action";
}

TEST_F(EventPumpPads, APadPulledOutWhileHoldingReleasesWhatItHeld) {
  platform::EventPump events;
  VirtualPad pad;
  if (!pad.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  VirtualPad other;
  pad.set(PadButton::south, true);
  pad.set_left_stick(0, 32767);
  other.set(PadButton::right_shoulder, true);
  events.fetch();
  EXPECT_EQ(held_actions(events), actions({Action::shoot, Action::down, Action::dash}));
  pad.unplug();
  events.fetch();
  EXPECT_EQ(events.pad_states().size(), 1u);
  EXPECT_EQ(held_actions(events), actions({Action::dash}));
  other.unplug();
  events.fetch();
  EXPECT_TRUE(events.pad_states().empty());
  EXPECT_TRUE(held_actions(events).empty());
}

TEST_F(EventPumpPads, AJoystickWithoutALayoutIsIgnored) {
  platform::EventPump events;
  VirtualPad odd(false);
  if (!odd.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  odd.set(PadButton::south, true);
  odd.set_left_stick(32767, 32767);
  EXPECT_TRUE(events.fetch().empty());
  EXPECT_TRUE(events.pad_states().empty());
  EXPECT_TRUE(held_actions(events).empty());
}

TEST_F(EventPumpPads, ATapShorterThanAFrameStickAndTriggerThroughTheRealPath) {
  platform::EventPump events;
  VirtualPad pad;
  if (!pad.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  events.fetch();
  // Pressed and already released when the frame reads it: SDL's button state is up.
  ASSERT_TRUE(testing::push_sdl_pad_button(pad.instance_id(), PadButton::east));
  const std::vector<InputEvent> got = events.fetch();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].button, PadButton::east);
  EXPECT_EQ(held_actions(events), actions({Action::parry}));
  events.fetch();
  EXPECT_TRUE(held_actions(events).empty()) << "the tap outlived its frame";

  pad.set_left_stick(STICK_DEAD_ZONE / 2, -STICK_DEAD_ZONE / 2);  // resting, a little off
  pad.set_left_trigger(TRIGGER_THRESHOLD / 2);
  events.fetch();
  EXPECT_TRUE(held_actions(events).empty());
  pad.set_left_stick(20000, -20000);
  pad.set_left_trigger(32767);
  events.fetch();
  EXPECT_EQ(held_actions(events), actions({Action::up, Action::right, Action::focus}));
}

}  // namespace
}  // namespace vellicor
