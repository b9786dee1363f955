// The input layer: action names at the edges, bindings, the pad layout with its dead zone, and
// the per-update input value a session makes from its InputSource.
#include <gtest/gtest.h>

#include "input/action.h"
#include "input/controls.h"
#include "input/gamepad_layout.h"
#include "input/live_input.h"
#include "session/vellicor_game.h"
#include "support/headless.h"

namespace vellicor {
namespace {

using testing::Headless;

// Order in the list does not matter to the comparisons, and an empty list gives the empty set,
// which the tables below write as {}.
ActionSet set_of(std::initializer_list<Action> actions) {
  ActionSet s;
  for (Action a : actions) s.add(a);
  return s;
}

// The names array must follow the order of ALL_ACTIONS and have ACTION_COUNT entries: the loop
// indexes both with i, so a ninth action without a ninth name would read past the end.
TEST(Actions, NamesRoundTripAndOnlyTheEightExactNamesAreActions) {
  const char* names[] = {"up", "down", "left", "right", "shoot", "parry", "dash", "focus"};
  for (int i = 0; i < ACTION_COUNT; ++i) {
    EXPECT_STREQ(action_name(ALL_ACTIONS[i]), names[i]);
    EXPECT_EQ(action_from_name(names[i]), ALL_ACTIONS[i]);
    EXPECT_EQ(static_cast<int>(ALL_ACTIONS[i]), i) << "bit order is the profile's order";
  }
  // Near misses: the lookup neither folds case nor trims spaces, and it reports an unknown name as
  // an empty optional instead of falling back to some action.
  for (const char* other : {"", "Shoot", "SHOOT", "shoot ", "jump", "k"}) {
    EXPECT_FALSE(action_from_name(other).has_value()) << other;
  }
}

TEST(Actions, ControlsFromTheProfileKeepTheEightAndTheFirstEntryOfEach) {
  // Four entries leave two: "taunt" is dropped, the second "shoot" loses to the first, and "parry"
  // stays although its key list is empty.
  const NamedBindings named = {{"shoot", {1, 2}}, {"taunt", {3}}, {"parry", {}}, {"shoot", {4}}};
  const Controls controls = controls_from_names(named);
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(bound_keys(controls, Action::shoot), (std::vector<KeyCode>{1, 2}));
  EXPECT_TRUE(bound_keys(controls, Action::parry).empty());
  EXPECT_TRUE(bound_keys(controls, Action::dash).empty());  // no entry at all
  EXPECT_TRUE(key_is_bound(controls, 2));
  EXPECT_FALSE(key_is_bound(controls, 3)) << "an action outside the eight binds nothing";
  // Of the three keys held only 2 counts: 3 belonged to "taunt" and 4 to the ignored second
  // "shoot".
  EXPECT_EQ(actions_held(controls, KeySnapshot{2, 3, 4}), set_of({Action::shoot}));
}

struct PadCase {
  const char* name;
  PadState pad;
  ActionSet want;
};

// Raw axis values: positive x is right and positive y is down, so up needs a negative y.
PadState stick(int x, int y) {
  PadState p;
  p.left_x = x;
  p.left_y = y;
  return p;
}

// The numeric value of a PadButton is its bit index in the mask, so reordering the enum changes
// the mask built here.
PadState buttons(std::initializer_list<PadButton> list) {
  PadState p;
  for (PadButton b : list) p.buttons |= 1u << static_cast<unsigned>(b);
  return p;
}

TEST(GamepadLayout, ButtonsStickAndTriggerGiveTheFixedLayout) {
  PadState trigger;
  trigger.left_trigger = TRIGGER_THRESHOLD;
  PadState light_trigger;
  light_trigger.left_trigger = TRIGGER_THRESHOLD - 1;
  // The dead zone is measured on the stick's distance from the centre, not per axis, and its edge
  // already counts as a push: d - 1 holds nothing, d holds right.
  const int d = STICK_DEAD_ZONE;
  // The last two rows bracket the point where a second direction joins in: atan(10919 / 30000) is
  // 20 degrees and gives right alone, atan(13989 / 30000) is 25 degrees and adds down.
  const PadCase cases[] = {
      {"nothing", PadState{}, {}},
      {"south shoots", buttons({PadButton::south}), set_of({Action::shoot})},
      {"east parries", buttons({PadButton::east}), set_of({Action::parry})},
      {"right shoulder dashes", buttons({PadButton::right_shoulder}), set_of({Action::dash})},
      {"left shoulder focuses", buttons({PadButton::left_shoulder}), set_of({Action::focus})},
      {"start, back, west, north hold nothing",
       buttons({PadButton::start, PadButton::back, PadButton::west, PadButton::north}),
       {}},
      {"d-pad diagonal", buttons({PadButton::dpad_up, PadButton::dpad_left}),
       set_of({Action::up, Action::left})},
      {"trigger at the threshold", trigger, set_of({Action::focus})},
      {"trigger just below", light_trigger, {}},
      {"stick inside the dead zone", stick(d - 1, 0), {}},
      {"stick inside the dead zone diagonally", stick(6900, -6900), {}},  // 9758 < 9830
      {"stick at the dead zone", stick(d, 0), set_of({Action::right})},
      {"stick full left", stick(-32768, 0), set_of({Action::left})},
      {"stick full down", stick(0, 32767), set_of({Action::down})},
      {"stick up-right diagonal", stick(20000, -20000), set_of({Action::up, Action::right})},
      {"stick 20 degrees off right", stick(30000, 10919), set_of({Action::right})},
      {"stick 25 degrees off right", stick(30000, 13989), set_of({Action::right, Action::down})},
  };
  for (const PadCase& c : cases) EXPECT_EQ(pad_actions(c.pad).bits(), c.want.bits()) << c.name;
}

class ScriptedPads final : public PadSource {
 public:
  // Tests edit this list between calls; pad_states hands out a copy of it as it then stands.
  std::vector<PadState> pads;
  std::vector<PadState> pad_states() const override { return pads; }
};

TEST(LiveInput, EitherTheKeyboardOrAnyPadHoldingAnActionHoldsIt) {
  ScriptedKeyboard keyboard;
  ScriptedPads pads;
  // Built once, while the keyboard and pads change afterwards, so the later expectations hold only
  // if each held_actions call reads its sources afresh.
  LiveInput input(keyboard, &pads);
  const Controls controls = testing::test_controls();
  keyboard.keys = KeySnapshot{testing::test_keys::SHOOT};
  pads.pads = {buttons({PadButton::east}), stick(-32768, 0)};
  // One action from each source: shoot from the keyboard, parry from the first pad, left from the
  // second.
  EXPECT_EQ(input.held_actions(controls), set_of({Action::shoot, Action::parry, Action::left}));
  // A pad unplugged: what only it held is released.
  pads.pads.pop_back();
  EXPECT_EQ(input.held_actions(controls), set_of({Action::shoot, Action::parry}));
  keyboard.keys = KeySnapshot{};
  pads.pads.clear();
  EXPECT_TRUE(input.held_actions(controls).empty());
}

// A source that hands out a fixed list of held sets and counts how often it is asked.
class ListInput final : public InputSource {
 public:
  explicit ListInput(std::vector<ActionSet> list) : list_(std::move(list)) {}
  ActionSet held_actions(const Controls&) override {
    // Past the end of the list nothing is held, so extra updates are harmless, and asked goes on
    // counting.
    const ActionSet s = asked < list_.size() ? list_[asked] : ActionSet{};
    asked += 1;
    return s;
  }
  // Both the number of calls so far and the index of the next set to hand out.
  size_t asked = 0;

 private:
  std::vector<ActionSet> list_;
};

class BareGame : public VellicorGame {
 public:
  // initialise() is called here and not left to the base constructor, because during base
  // construction a virtual call would not reach the reset() override below.
  BareGame(Headless& h, InputSource& source) : VellicorGame(h.screen, source, h.rng) {
    initialise();
  }
  void reset() override {
    VellicorGame::reset();
    // Set after the base reset so that this value is the one that stays. 1 << 30 is 1073741824,
    // which still fits a 32-bit int and is far more than the few updates of the test could count
    // off.
    wave_delay = 1 << 30;
  }
};

TEST(SessionInput, EachUpdateAsksOnceAndKeepsTheHeldBitsAndTheParryAndDashPresses) {
  const ActionSet parry_dash_shoot = set_of({Action::parry, Action::dash, Action::shoot});
  const ActionSet parry = set_of({Action::parry});
  // Parry is held for three updates, released for one and held again, so it is pressed in the
  // first and the fifth only; dash is pressed once, in the first.
  ListInput source({parry_dash_shoot, parry_dash_shoot, parry, {}, parry});
  Headless h;
  BareGame game(h, source);
  const ActionFrame want[] = {
      {parry_dash_shoot, set_of({Action::parry, Action::dash})},  // shoot is held, not "pressed"
      {parry_dash_shoot, {}},
      {parry, {}},
      {{}, {}},
      {parry, parry},
  };
  for (size_t i = 0; i < std::size(want); ++i) {
    game.update();
    // Also shows that building the game asked for nothing. A second request within one update
    // would use up the next entry and shift the rest of the sequence against want.
    EXPECT_EQ(source.asked, i + 1);
    EXPECT_EQ(game.input.held.bits(), want[i].held.bits()) << i;
    EXPECT_EQ(game.input.pressed.bits(), want[i].pressed.bits()) << i;
    // The just_pressed flags must agree with the pressed set of the same update.
    EXPECT_EQ(game.just_pressed.parry, want[i].pressed.has(Action::parry)) << i;
    EXPECT_EQ(game.just_pressed.dash, want[i].pressed.has(Action::dash)) << i;
  }
  // The ship played from these actions: its first update opened a window and fired a volley.
  EXPECT_FALSE(game.player_projectiles.empty());
}

}  // namespace
}  // namespace vellicor
