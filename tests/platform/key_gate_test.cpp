// Which key-downs reach the screens as presses, and which held keys the game sees: the window's
// chords (Alt+Return, F11) and keys held through a focus loss, as a backend reports them.
#include "platform/key_gate.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellicor {
namespace {

const KeyCode F11 = (1 << 30) | 68;
const KeyCode J = keys::letter('j');
const KeyCode P = keys::P;
const KeyCode ALT = keys::LALT;
const KeyCode RET = keys::RETURN;

struct Step {
  enum Kind { down, window_down, up, focus_lost, batch_end } kind;
  KeyCode key;
};

Step down(KeyCode k) {
  return {Step::down, k};
}
Step taken(KeyCode k) {
  return {Step::window_down, k};
}
Step up(KeyCode k) {
  return {Step::up, k};
}
// The platform's own release of every key as the focus goes: in the same batch as the loss.
const Step LOST{Step::focus_lost, 0};
const Step BATCH{Step::batch_end, 0};

std::vector<KeyCode> run(KeyGate& gate, const std::vector<Step>& steps) {
  std::vector<KeyCode> presses;
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::down:
        gate.key_down(s.key, false, presses);
        break;
      case Step::window_down:
        gate.key_down(s.key, true, presses);
        break;
      case Step::up:
        gate.key_up(s.key, presses);
        break;
      case Step::focus_lost:
        gate.focus_lost();
        break;
      case Step::batch_end:
        gate.end_of_events();
        break;
    }
  }
  return presses;
}

TEST(KeyGate, PressesTheScreensSee) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<KeyCode> presses;
  };
  const Case cases[] = {
      {"plain keys", {down(J), up(J), down(P), down(J)}, {J, P, J}},
      // Held through the loss: the refocused window's first repeat arrives as a key-down.
      {"held through a refocus", {down(P), BATCH, up(P), LOST, BATCH, down(P)}, {P}},
      {"seen released, it presses again",
       {down(P), BATCH, up(P), LOST, BATCH, down(P), up(P), down(P)},
       {P, P}},
      {"released before the loss, in an earlier batch",
       {down(P), up(P), down(J), BATCH, up(J), LOST, BATCH, down(P), down(J)},
       {P, J, P}},
      {"a key not held at the loss", {down(J), BATCH, up(J), LOST, BATCH, down(P)}, {J, P}},
      {"Alt+Return: neither key", {down(ALT), taken(RET), up(RET), up(ALT)}, {}},
      {"Alt+Return, then Alt alone",
       {down(ALT), taken(RET), up(RET), up(ALT), down(ALT), up(ALT)},
       {ALT}},
      {"Alt alone is a key of its own", {down(ALT), BATCH, up(ALT)}, {ALT}},
      {"Alt with another key", {down(ALT), down(J)}, {ALT, J}},
      {"Alt, then a second Alt", {down(ALT), down(keys::RALT), up(keys::RALT)}, {ALT, keys::RALT}},
      {"F11", {taken(F11), up(F11), down(J)}, {J}},
      // The window takes the release too; a press after it is the game's again.
      {"Return after the chord", {down(ALT), taken(RET), up(RET), up(ALT), down(RET)}, {RET}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyGate gate({keys::LALT, keys::RALT});
    EXPECT_EQ(run(gate, c.steps), c.presses);
  }
}

TEST(KeyGate, KeysTheWindowTookAreNotHeldUntilReleased) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    KeySnapshot live;  // what the platform says is held
    std::vector<KeyCode> held;
  };
  const Case cases[] = {
      {"Return of Alt+Return, and its Alt", {down(ALT), taken(RET)}, {ALT, RET, J}, {J}},
      {"Alt let go first", {down(ALT), taken(RET), up(ALT)}, {RET, J}, {J}},
      {"released and pressed again",
       {down(ALT), taken(RET), up(RET), down(RET)},
       {ALT, RET},
       {RET}},
      {"F11", {taken(F11)}, {F11, P}, {P}},
      {"a key held through a refocus is held",
       {down(J), BATCH, up(J), LOST, BATCH, down(J)},
       {J},
       {J}},
      {"nothing taken", {down(ALT), down(J)}, {ALT, J}, {ALT, J}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyGate gate({keys::LALT, keys::RALT});
    run(gate, c.steps);
    EXPECT_EQ(gate.for_game(c.live).held(), c.held);
  }
}

}  // namespace
}  // namespace vellicor
