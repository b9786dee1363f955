// The event pump under SDL's dummy video driver, with events pushed into SDL's queue beneath it
// and gamepads plugged in through SDL's virtual joysticks: taps shorter than a frame, focus
// losses, floods of events, and pads that come, go, hold and let go.
#include "platform/events.h"

#include <gtest/gtest.h>

#include <functional>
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

// Keys the screens must not see as presses, through SDL's queue and the window's own hotkeys:
// each batch is pushed and then fetched, as one frame's events.
TEST_F(EventPumpTest, PressesOfTheWindowsChordsAndOfKeysHeldThroughARefocusReachNoScreen) {
  struct Push {
    KeyCode key;
    bool down;
    bool alt;  // pressed with Alt held
  };
  // SDL releases every held key as the focus goes, just before it reports the loss.
  const std::vector<Push> FOCUS_GOES{{keys::P, false, false}, {0, false, false}};
  struct Case {
    const char* name;
    std::vector<std::vector<Push>> frames;  // key 0: the focus goes
    std::vector<KeyCode> presses;
  };
  const Case cases[] = {
      // The refocused window's first auto-repeat of P arrives as a fresh key-down.
      {"P held through a refocus",
       {{{keys::P, true, false}}, FOCUS_GOES, {{keys::P, true, false}}},
       {keys::P}},
      {"P released after the refocus, then pressed",
       {{{keys::P, true, false}},
        FOCUS_GOES,
        {{keys::P, true, false}},
        {{keys::P, false, false}, {keys::P, true, false}}},
       {keys::P, keys::P}},
      {"Alt+Return",
       {{{keys::LALT, true, false}},
        {{keys::RETURN, true, true}},
        {{keys::RETURN, false, true}, {keys::LALT, false, false}}},
       {}},
      {"Alt+Return in one frame, let go",
       {{{keys::LALT, true, false},
         {keys::RETURN, true, true},
         {keys::RETURN, false, true},
         {keys::LALT, false, false}}},
       {}},
      {"Alt alone", {{{keys::LALT, true, false}}, {{keys::LALT, false, false}}}, {keys::LALT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::EventPump pump;  // a fresh gate for each case
    pump.fetch();
    std::vector<KeyCode> presses;
    for (const std::vector<Push>& frame : c.frames) {
      for (const Push& p : frame) {
        if (p.key == 0) {
          ASSERT_TRUE(testing::push_sdl_focus_lost());
        } else {
          ASSERT_TRUE(p.down ? testing::push_sdl_key_down(p.key, false, p.alt)
                             : testing::push_sdl_key_up(p.key));
        }
      }
      for (const InputEvent& e : pump.fetch()) {
        if (e.type == InputEvent::Type::key_down) presses.push_back(e.key);
      }
    }
    EXPECT_EQ(presses, c.presses);
  }
}

TEST_F(EventPumpTest, AKeyTheWindowTookIsNotHeldUntilItIsReleased) {
  // "shoot": ["return"]: Alt+Return switches to full screen, and Return stays down.
  testing::set_sdl_key_state(keys::LALT, true);
  testing::set_sdl_key_state(keys::RETURN, true);
  ASSERT_TRUE(testing::push_sdl_key_down(keys::LALT, false));
  ASSERT_TRUE(testing::push_sdl_key_down(keys::RETURN, false, true));
  events.fetch();
  EXPECT_TRUE(events.snapshot().held().empty());
  testing::set_sdl_key_state(keys::LALT, false);
  ASSERT_TRUE(testing::push_sdl_key_up(keys::LALT));
  events.fetch();
  EXPECT_TRUE(events.snapshot().held().empty()) << "Return still the window's";
  // Released and pressed again (no Alt now): the game's.
  testing::set_sdl_key_state(keys::RETURN, false);
  ASSERT_TRUE(testing::push_sdl_key_up(keys::RETURN));
  events.fetch();
  testing::set_sdl_key_state(keys::RETURN, true);
  ASSERT_TRUE(testing::push_sdl_key_down(keys::RETURN, false));
  events.fetch();
  EXPECT_EQ(events.snapshot().held(), (std::vector<KeyCode>{keys::RETURN}));
  testing::set_sdl_key_state(keys::RETURN, false);
}

TEST_F(EventPumpTest, TheMouseQueuesNoMotionOnceThePumpIsMade) {
  for (int i = 0; i < 200; ++i) testing::move_sdl_mouse(i % 640, i % 360);
  EXPECT_EQ(testing::queued_sdl_events().motion, 0);
  events.fetch();
  EXPECT_EQ(testing::queued_sdl_events().all, 0);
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

namespace vellicor {
namespace {

TEST_F(EventPumpPads, ButtonsALayoutPutsOnAnAxisSendTheirPresses) {
  struct Case {
    const char* name;
    int axis;
    int value;  // pressed; 0 is released
    PadButton button;
    ActionSet held;
  };
  const Case cases[] = {
      {"Start on half an axis", 2, 32767, PadButton::start, {}},
      {"d-pad up on half of another", 3, -32768, PadButton::dpad_up, actions({Action::up})},
  };
  platform::EventPump events;
  VirtualPad pad(testing::PadLayout{"a:b0,b:b1,leftx:a0,lefty:a1,start:+a2,dpup:-a3,dpdown:+a3"});
  if (!pad.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  events.fetch();
  ASSERT_EQ(events.pad_states().size(), 1u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pad.set_axis(c.axis, c.value);
    const std::vector<InputEvent> got = events.fetch();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, InputEvent::Type::pad_button);
    EXPECT_EQ(got[0].button, c.button);
    EXPECT_EQ(held_actions(events), c.held);
    pad.set_axis(c.axis, 0);
    EXPECT_TRUE(events.fetch().empty());
    EXPECT_TRUE(held_actions(events).empty());
  }
}

TEST_F(EventPumpPads, AStickQueuesNoControllerMotionAndTheFetchDropsItsAxisEvents) {
  VirtualPad pad;
  if (!pad.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  platform::EventPump events;
  events.fetch();
  for (int i = 0; i < 200; ++i) {
    pad.set_left_stick(i % 2 != 0 ? 20000 : -20000, 0);
    testing::queued_sdl_events();  // SDL reads its joysticks
  }
  const testing::QueuedEvents queued = testing::queued_sdl_events();
  EXPECT_EQ(queued.motion, 0);
  EXPECT_GT(queued.joystick_axis, 0) << "the controller layer needs these";
  EXPECT_TRUE(events.fetch().empty());
  EXPECT_EQ(testing::queued_sdl_events().all, 0);
}

TEST_F(EventPumpPads, WaitingEndsForAKeyAButtonOrAQuitAndForNothingElse) {
  platform::EventPump events;
  VirtualPad pad;
  if (!pad.attached()) GTEST_SKIP() << "no virtual joysticks in this SDL";
  events.fetch();
  struct Case {
    const char* name;
    std::function<bool()> push;
    bool input;
  };
  const int id = pad.instance_id();
  const Case cases[] = {
      {"key-down", [] { return testing::push_sdl_key_down(J, false); }, true},
      {"pad button", [id] { return testing::push_sdl_pad_button(id, PadButton::south); }, true},
      {"quit", [] { return testing::push_sdl_quit(); }, true},
      {"repeat", [] { return testing::push_sdl_key_down(J, true); }, false},
      {"key-up", [] { return testing::push_sdl_key_up(J); }, false},
      {"focus loss", [] { return testing::push_sdl_focus_lost(); }, false},
      {"motion",
       [id] {
         testing::push_sdl_motion_noise(id, 50);
         return true;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.push());
    // A second: far longer than a frame, so "at once" needs no clock to tell.
    EXPECT_EQ(events.wait_for_input(c.input ? 1000000000 : 20000000), c.input);
    events.fetch();
  }
}

}  // namespace
}  // namespace vellicor
