// Pause over many frames: a paused session is not updated at all and its picture does not move;
// only the pause key resumes; the bindings decide whether P and Pause are pause keys at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "support/headless.h"
#include "support/state_hash_with_best.h"
#include "support/text_probe.h"

namespace vellicor {
namespace {

using testing::HeadlessApp;

const KeyCode J = testing::test_keys::SHOOT;

// Into a running session that has played for a while, shooting and moving: things in flight.
void play(HeadlessApp& h, int frames) {
  h.keyboard.keys = KeySnapshot{J, testing::test_keys::LEFT};
  for (int i = 0; i < frames; ++i) h.frame();
}

void start_run(HeadlessApp& h) {
  h.frame({InputEvent::key_down(keys::SPACE)});
  h.frame({InputEvent::key_down(keys::RETURN)});
  ASSERT_TRUE(h.app->session);
  play(h, 150);  // past the first wave's start: an enemy, its bullets, the ship's shots
  ASSERT_FALSE(h.app->session->enemies.empty());
}

bool same_pixels(const Canvas& a, const Canvas& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.pixels(), a.pixels() + static_cast<size_t>(a.width()) * a.height(),
                    b.pixels());
}

bool shows(const HeadlessApp& h, const Font& font, const std::string& text, Rgb color, int x,
           int y) {
  const auto pixel_at = [&](int px, int py) -> std::optional<Rgb> {
    if (px < 0 || py < 0 || px >= h.screen.width() || py >= h.screen.height()) return std::nullopt;
    const Rgba c = h.screen.get(px, py);
    return Rgb{c.r, c.g, c.b};
  };
  return testing::probe_text(pixel_at, font, text, color, x, y, true).found();
}

TEST(Pause, APausedRunIsFrozenUntilThePauseKeyResumesIt) {
  HeadlessApp h(R"({"controls": {"shoot": ["j"]}})");
  start_run(h);
  const SessionGame* session = h.app->session.get();
  h.frame({InputEvent::key_down(keys::P)});
  ASSERT_TRUE(h.app->paused);
  const std::uint64_t frozen = testing::state_hash_with_best(*session);
  const Canvas picture = h.screen;
  // Keys held, other keys pressed, focus lost again, pad buttons the menu does not take: nothing
  // moves (the menu's own keys are the next test's).
  for (int i = 0; i < 90; ++i) {
    h.frame({InputEvent::key_down(keys::letter('x')), InputEvent::key_down(keys::LEFT),
             InputEvent::focus_lost(), InputEvent::pad_button(PadButton::north)});
    ASSERT_EQ(testing::state_hash_with_best(*session), frozen) << "updated in paused frame " << i;
    ASSERT_TRUE(same_pixels(h.screen, picture)) << "the picture moved in paused frame " << i;
  }
  ASSERT_EQ(h.app->session.get(), session);
  // The caption and the keys, centred on the playfield.
  const int cx = PLAYFIELD_RECT.x + PLAYFIELD_RECT.w / 2;
  const int cy = PLAYFIELD_RECT.y + PLAYFIELD_RECT.h / 2;
  if (h.app->font_lg.usable()) {
    EXPECT_TRUE(shows(h, h.app->font_lg, "PAUSED", {236, 244, 255}, cx, cy - 160));
    EXPECT_TRUE(
        shows(h, h.app->font_sm, "P / PAUSE: RESUME   ESC: LEAVE", {170, 190, 215}, cx, cy + 210));
  }
  // The resuming frame is not an update either; the next one is.
  h.frame({InputEvent::key_down(keys::P)});
  EXPECT_FALSE(h.app->paused);
  EXPECT_EQ(testing::state_hash_with_best(*session), frozen);
  h.frame();
  EXPECT_NE(testing::state_hash_with_best(*session), frozen);
  EXPECT_FALSE(same_pixels(h.screen, picture));
}

TEST(Pause, EscapeLeavesAPausedRunAndTheNextRunStartsUnpaused) {
  HeadlessApp h;
  start_run(h);
  h.frame({InputEvent::focus_lost()});
  ASSERT_TRUE(h.app->paused);
  h.frame({InputEvent::key_down(keys::ESCAPE)});
  EXPECT_EQ(h.app->scene, Scene::story_select);
  EXPECT_FALSE(h.app->paused);
  h.frame({InputEvent::key_down(keys::RETURN)});
  EXPECT_FALSE(h.app->paused);
  const int before = h.app->session->wave_delay;
  h.frame();
  EXPECT_EQ(h.app->session->wave_delay, before - 1);
}

TEST(Pause, AKeyBoundToAnActionDoesWhatItIsBoundTo) {
  struct Case {
    const char* name;
    const char* profile;
    KeyCode key;
    bool pauses;
    const char* label;  // what the caption says resumes
  };
  const Case cases[] = {
      {"P bound to parry", R"({"controls": {"parry": ["p"]}})", keys::P, false, "PAUSE"},
      {"Pause still pauses", R"({"controls": {"parry": ["p"]}})", keys::PAUSE, true, "PAUSE"},
      {"Pause bound to dash", R"({"controls": {"dash": ["pause"]}})", keys::PAUSE, false, "P"},
      {"both bound", R"({"controls": {"dash": ["pause"], "parry": ["p"]}})", keys::P, false,
       "START"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessApp h(c.profile);
    start_run(h);
    EXPECT_EQ(h.app->pause_key_label(), c.label);
    const int recast = h.app->session->player.parry_recast;
    h.keyboard.keys = KeySnapshot{c.key};
    h.frame({InputEvent::key_down(c.key)});
    EXPECT_EQ(h.app->paused, c.pauses);
    if (c.key == keys::P && !c.pauses) {
      // The binding won: the key held opened a parry window in this frame's update.
      EXPECT_GT(h.app->session->player.parry_timer, 0);
      EXPECT_NE(h.app->session->player.parry_recast, recast);
    }
  }
}

// One pad plugged in, holding nothing.
class OnePad final : public PadSource {
 public:
  std::vector<PadState> pad_states() const override { return {PadState{}}; }
};

TEST(Pause, FocusLossPausesWheneverSomethingCouldResume) {
  const char* both = R"({"controls": {"dash": ["pause"], "parry": ["p"]}})";
  struct Case {
    const char* name;
    const char* profile;
    bool pad;
    bool pauses;
  };
  const Case cases[] = {
      {"both keys free", "", false, true},
      {"P bound, Pause free", R"({"controls": {"parry": ["p"]}})", false, true},
      {"both bound, a pad's Start", both, true, true},
      {"both bound, no pad", both, false, false},
  };
  const OnePad pad;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessApp h(c.profile);
    if (c.pad) h.app->pads = &pad;
    start_run(h);
    h.frame({InputEvent::focus_lost()});
    EXPECT_EQ(h.app->paused, c.pauses);
  }
}

TEST(Pause, FocusLossIsIgnoredWhenNoKeyCouldResume) {
  HeadlessApp h(R"({"controls": {"dash": ["pause"], "parry": ["p"]}})");
  start_run(h);
  h.frame({InputEvent::focus_lost()});
  EXPECT_FALSE(h.app->paused);
  // The pad's Start still pauses and resumes.
  h.frame({InputEvent::pad_button(PadButton::start)});
  EXPECT_TRUE(h.app->paused);
  h.frame({InputEvent::pad_button(PadButton::start)});
  EXPECT_FALSE(h.app->paused);
}

}  // namespace
}  // namespace vellicor
