/*
 * Turns key and pad events into changes of the volume, the window and the gameplay choices, saving
 * each change as it is made, with nothing left to confirm on leaving. event() takes the back keys
 * first, then left and right, and passes the rest to the menu, whose chosen entry is stepped,
 * opened or left. The volume lives in the profile and the other choices in the settings; the
 * screen holds no copy of either. draw() therefore reads them afresh, rebuilds the labels and
 * makes them part of the key under which the composed page is kept.
 */
#include "app/screens/options.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/screens/page.h"
#include "app/screens/style.h"
#include "app/vellicor_app.h"
#include "presentation/synthesis.h"

namespace vellicor {

namespace {

// Eight rows touching one another in the 440 px panel: 18 px above the first, 6 below the last.
// Rows under 52 px put the text (ROW_TEXT_Y down) on the highlight's lower edge.
constexpr MenuLayout OPTIONS_LAYOUT{
    {PAGE_LEFT_PANEL.x + 24, PAGE_LEFT_PANEL.y + 18, PAGE_LEFT_PANEL.w - 48, 52}, 52};
// The same for every entry, so it needs no part in the state string that draw() builds.
constexpr const char* FOOTER = "UP / DOWN: CHOOSE   LEFT / RIGHT: CHANGE   ENTER: OPEN   ESC: BACK";
constexpr int INFO_X = PAGE_RIGHT_PANEL.x + 40;
constexpr int INFO_Y = PAGE_RIGHT_PANEL.y + 40;
constexpr Rgb INFO_TITLE{130, 220, 255};  // story select's "BEST SCORE"
constexpr Rgb INFO_TEXT{225, 236, 255};
// Starts 70 px below the panel's title and ends at 88, which leaves 32 px before the two help
// lines at 120.
constexpr IRect VOLUME_TROUGH{INFO_X, INFO_Y + 70, 400, 18};
constexpr Rgb TROUGH{20, 28, 44};
constexpr Rgb VOLUME_FILL{120, 220, 255};

// The fixed pad layout (input/gamepad_layout.h), as the gamepad entry shows it.
const std::vector<std::string>& pad_lines() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<std::string> lines = {"D-PAD / LEFT STICK: MOVE",
                                                 "A (SOUTH): SHOOT",
                                                 "B (EAST): PARRY",
                                                 "RIGHT SHOULDER: DASH",
                                                 "LEFT SHOULDER / TRIGGER: FOCUS",
                                                 "START: PAUSE",
                                                 "BACK: LEAVE THE RUN"};
  return lines;
}

}  // namespace

int volume_percent(double volume) {
  // NaN would pass through the clamp and has no integer to round to; an infinite value also gives
  // the default here, not an end of the range.
  if (!std::isfinite(volume)) return 80;
  const double percent = std::clamp(volume, 0.0, 1.0) * 100.0;
  // Rounds the count of 5 % steps, then scales back: 0.73 is 73 %, 14.6 steps, so 15 steps and 75.
  return static_cast<int>(std::lround(percent / 5.0)) * 5;
}

// The rows must stay in the order of the Entry enum, whose values serve as menu indices
// throughout. Rows that show a value get it from refresh_labels() before they are drawn.
OptionsScreen::OptionsScreen(VellicorApp& app)
    : app_(app),
      menu_({{"VOLUME"},
             {"KEYS"},
             {"GAMEPAD"},
             {"WINDOW SCALE"},
             {"FULL SCREEN"},
             {"QUICK RETRY"},
             {"FOCUS MARKER"},
             {"BACK"}}),
      from_(Scene::story_select) {}

void OptionsScreen::open(Scene from) {
  from_ = from;
  menu_.select(volume);
  app_.scene = Scene::options;
}

void OptionsScreen::leave() {
  app_.scene = from_;
}

void OptionsScreen::set_volume(int percent) {
  ProfileStore& profile = app_.profile;
  // Only an object can hold a named "volume", so anything else is replaced by the default profile
  // first.
  if (!profile.data.is_object()) profile.data = default_profile();
  // A real, as the designed file holds it: 0.75, 1.0, 0.0.
  profile.data["volume"] = percent / 100.0;
  profile.save();
  app_.apply_volume();  // a paused run resumes at the new volume
  // Made once and then reused. While the audio output cannot be opened preview_ stays empty, the
  // volume is still saved, and the next step tries again.
  if (!preview_ && audio::ensure_open()) {
    preview_ = Sound::from_samples(to_pcm(tone_wave(660.0, 0.12, 0.35)));
  }
  if (preview_) {
    preview_->set_volume(percent / 100.0);
    preview_->play();
  }
}

// The member pointer lets one function serve both gameplay choices. Full screen does not come
// through here, as it has nothing to put in force during the run.
void OptionsScreen::toggle(bool Settings::*choice) {
  Settings& settings = app_.settings.settings;
  settings.*choice = !(settings.*choice);
  app_.settings.save();
  app_.apply_gameplay_settings();
}

void OptionsScreen::change(int step) {
  Settings& settings = app_.settings.settings;
  switch (menu_.selected()) {
    case volume: {
      // Steps start from the rounded value, so a stored 0.73 counts as 75 and goes to 80 or 70,
      // never to 78.
      const int now = volume_percent(profile_real(app_.profile.data, "volume", 0.8));
      const int next = std::clamp(now + 5 * step, 0, 100);
      // At an end the step still plays, so the player hears where the volume stands.
      set_volume(next);
      break;
    }
    case window_scale: {
      // std::clamp needs its upper bound no lower than its lower one, so the largest scale is held
      // to at least 1.
      const int most = std::max(1, app_.max_window_scale);
      const int next = std::clamp(settings.window_scale + step, 1, most);
      // At either end nothing changes and no file is written. A stored 4 where 2 is the most
      // becomes 2 on a step either way.
      if (next == settings.window_scale) return;
      settings.window_scale = next;
      app_.settings.save();
      break;
    }
    // A two-way choice: left and right both flip it, so the sign of the step is not used.
    case fullscreen:
      settings.fullscreen = !settings.fullscreen;
      app_.settings.save();
      break;
    case quick_retry:
      toggle(&Settings::quick_retry);
      break;
    case focus_marker:
      toggle(&Settings::focus_marker);
      break;
    default:
      break;
  }
}

// The result is true when the event leads to another screen, and false when this one stays, even
// if a value changed.
bool OptionsScreen::event(const InputEvent& event) {
  if (back_event(event)) {
    leave();
    return true;
  }
  if (left_event(event) || right_event(event)) {
    change(left_event(event) ? -1 : 1);
    return false;
  }
  if (menu_.event(event) != Menu::Result::chosen) return false;
  switch (menu_.selected()) {
    case volume:
      change(1);
      return false;
    case keys:
      app_.keys_screen.open();
      return true;
    case window_scale: {
      // Return steps on, and from the largest back to 1x, so a pad's south button alone
      // reaches every scale.
      Settings& settings = app_.settings.settings;
      const int most = std::max(1, app_.max_window_scale);
      // With 3 as the most this runs 1, 2, 3, 1; a stored value above the most also goes to 1.
      settings.window_scale = settings.window_scale >= most ? 1 : settings.window_scale + 1;
      app_.settings.save();
      return false;
    }
    case fullscreen:
    case quick_retry:
    case focus_marker:
      change(1);
      return false;
    case back:
      leave();
      return true;
    // The gamepad entry ends here: its layout is already on the right panel, so choosing it does
    // nothing.
    default:
      return false;
  }
}

void OptionsScreen::refresh_labels() {
  const Settings& settings = app_.settings.settings;
  const int percent = volume_percent(profile_real(app_.profile.data, "volume", 0.8));
  menu_.set_label(volume, "VOLUME   " + std::to_string(percent) + " %");
  menu_.set_label(window_scale, "WINDOW SCALE   " + std::to_string(settings.window_scale) + "X");
  const auto on_off = [](bool on) { return std::string(on ? "ON" : "OFF"); };
  menu_.set_label(fullscreen, "FULL SCREEN   " + on_off(settings.fullscreen));
  menu_.set_label(quick_retry, "QUICK RETRY   " + on_off(settings.quick_retry));
  menu_.set_label(focus_marker, "FOCUS MARKER   " + on_off(settings.focus_marker));
}

void OptionsScreen::draw() {
  // Must come before the state is built, or the page would be looked up under the old values.
  refresh_labels();
  const int percent = volume_percent(profile_real(app_.profile.data, "volume", 0.8));
  std::string state = menu_.drawn_state();
  // drawn_state() covers the cursor and the enabled entries but not the label texts. Adding them
  // makes a changed value recompose the page; the volume's label also stands for the length of its
  // bar.
  for (const MenuEntry& e : menu_.entries()) state += "|" + e.label;
  const Font& sm = app_.font_sm;
  draw_page(app_, "OPTIONS", FOOTER, state, [&](Canvas& c) {
    menu_.draw(c, app_.font_md, OPTIONS_LAYOUT);
    switch (menu_.selected()) {
      case volume:
        draw_text(c, app_.font_md, "VOLUME", INFO_TITLE, INFO_X, INFO_Y);
        c.fill_rounded_rect(VOLUME_TROUGH, 8, TROUGH);
        // The fill lies 3 px inside the trough, 394 px wide at 100 %. Multiplying before the
        // integer division keeps small values: 5 % gives 1970 / 100 = 19 px, where 5 / 100 first
        // would give 0.
        if (percent > 0) {
          c.fill_rounded_rect({VOLUME_TROUGH.x + 3, VOLUME_TROUGH.y + 3,
                               (VOLUME_TROUGH.w - 6) * percent / 100, VOLUME_TROUGH.h - 6},
                              6, VOLUME_FILL);
        }
        draw_lines(c, sm, {"LEFT / RIGHT: 5 % A STEP", "EACH STEP PLAYS A SHORT SOUND"}, INFO_TEXT,
                   INFO_X, INFO_Y + 120, 34);
        break;
      case keys:
        draw_text(c, app_.font_md, "KEYS", INFO_TITLE, INFO_X, INFO_Y);
        draw_lines(c, sm, {"BIND, ADD OR REMOVE THE KEYS", "OF THE EIGHT ACTIONS"}, INFO_TEXT,
                   INFO_X, INFO_Y + 60, 34);
        break;
      case gamepad:
        draw_text(c, app_.font_md, "GAMEPAD", INFO_TITLE, INFO_X, INFO_Y);
        draw_lines(c, sm, pad_lines(), INFO_TEXT, INFO_X, INFO_Y + 60, 34);
        break;
      // Both window entries share one panel, since the same rules hold for the two.
      case window_scale:
      case fullscreen:
        draw_text(c, app_.font_md, "DISPLAY", INFO_TITLE, INFO_X, INFO_Y);
        draw_lines(
            c, sm,
            {"USED FROM THE NEXT START",
             "AT MOST " + std::to_string(std::max(1, app_.max_window_scale)) + "X ON THIS DISPLAY",
             "--scale AND --fullscreen", "STILL DECIDE FOR ONE RUN"},
            INFO_TEXT, INFO_X, INFO_Y + 60, 34);
        break;
      case quick_retry:
        draw_text(c, app_.font_md, "GAMEPLAY", INFO_TITLE, INFO_X, INFO_Y);
        draw_lines(
            c, sm,
            {"ON: SHOOT HELD AT A GAME OVER", "RETRIES AT ONCE", "", "OFF: A FINISHED RUN SHOWS",
             "ITS RESULTS; A NEW PRESS", "OF SHOOT GOES ON", "", "IN FORCE AT ONCE"},
            INFO_TEXT, INFO_X, INFO_Y + 60, 34);
        break;
      case focus_marker:
        draw_text(c, app_.font_md, "GAMEPLAY", INFO_TITLE, INFO_X, INFO_Y);
        draw_lines(c, sm,
                   {"ON: WHILE FOCUS IS HELD THE", "SHIP SHOWS THE CIRCLE THAT", "CAN BE HIT", "",
                    "OFF: THE SHIP LOOKS THE SAME", "FOCUSED OR NOT", "", "IN FORCE AT ONCE"},
                   INFO_TEXT, INFO_X, INFO_Y + 60, 34);
        break;
      default:
        break;
    }
  });
}

}  // namespace vellicor
