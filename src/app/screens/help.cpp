/*
 * Builds the two help columns as plain strings and shows them over the shared page frame. The left
 * column is rebuilt from the profile's resolved controls on each draw, so a changed binding shows
 * without any notice to this screen; the right column is fixed text. open() stores where to go
 * next and switches the scene, and event() needs that stored scene when a press leaves the page.
 */
#include "app/screens/help.h"

#include "app/rebinding.h"
#include "app/screens/page.h"
#include "app/vellicor_app.h"

namespace vellicor {

namespace {

constexpr Rgb TITLE{130, 220, 255};
constexpr Rgb TEXT{225, 236, 255};
constexpr int LINE_STEP = 30;

}  // namespace

std::vector<std::string> help_left_lines(const Controls& c) {
  const auto key = [&](Action a) { return first_key_label(c, a); };
  return {
      "MOVE: " + key(Action::up) + " " + key(Action::left) + " " + key(Action::down) + " " +
          key(Action::right),
      "FOCUS (" + key(Action::focus) + "): HOLD TO MOVE SLOWLY",
      "SHOOT (" + key(Action::shoot) + "): HOLD TO FIRE",
      "PARRY (" + key(Action::parry) + "): A SHORT WINDOW",
      "  THROWS ENEMY BULLETS BACK,",
      "  FASTER AND STRONGER; THEY STUN",
      "  THE GAUGE UNDER HP REFILLS",
      "  BEFORE THE NEXT PARRY",
      "DASH (" + key(Action::dash) + "): A QUICK JUMP, BRIEFLY UNHURT",
      "PAUSE: P   LEAVE THE RUN: ESC",
  };
}

std::vector<std::string> help_right_lines(const Controls&) {
  return {
      "GRAZE: LET BULLETS PASS CLOSE",    "  WITHOUT BEING HIT",
      "COMBO: PARRIES, GRAZES AND KILLS", "  RAISE THE MULTIPLIER (UP TO x3.50)",
      "CHAIN: THE MULTIPLIER LIT WHILE",  "  THE COMBO LASTS",
      "LASERS: THE BOSS'S TWIN BEAMS",    "  WARN FIRST, THEN BURN;",
      "  THEY CAN BE PARRIED TOO",        "TEN WAVES, THE LAST ONE A BOSS",
  };
}

void HelpScreen::open(Scene then) {
  then_ = then;
  app_.scene = Scene::help;
}

bool HelpScreen::event(const InputEvent& event) {
  if (event.type != InputEvent::Type::key_down && event.type != InputEvent::Type::pad_button) {
    return false;
  }
  app_.scene = then_;
  Settings& settings = app_.settings.settings;
  // Written once, when the page is left rather than when it opens: a program closed while the page
  // is still up leaves the flag as it was. Later visits find it set and skip the save.
  if (!settings.help_seen) {
    settings.help_seen = true;
    app_.settings.save();
  }
  return true;
}

void HelpScreen::draw() {
  const Controls controls = resolved_controls(app_.profile);
  const std::vector<std::string> left = help_left_lines(controls);
  const std::vector<std::string> right = help_right_lines(controls);
  // Only the left lines go into the state, since they alone can differ between two draws; the
  // right ones ignore their controls.
  std::string state;
  for (const std::string& line : left) state += line + "|";
  draw_page(app_, "HOW TO PLAY", "ANY KEY: BACK", state, [&](Canvas& c) {
    draw_text(c, app_.font_md, "CONTROLS", TITLE, PAGE_LEFT_PANEL.x + 30, PAGE_LEFT_PANEL.y + 24);
    draw_lines(c, app_.font_sm, left, TEXT, PAGE_LEFT_PANEL.x + 30, PAGE_LEFT_PANEL.y + 80,
               LINE_STEP);
    draw_text(c, app_.font_md, "SCORING", TITLE, PAGE_RIGHT_PANEL.x + 30, PAGE_RIGHT_PANEL.y + 24);
    draw_lines(c, app_.font_sm, right, TEXT, PAGE_RIGHT_PANEL.x + 30, PAGE_RIGHT_PANEL.y + 80,
               LINE_STEP);
  });
}

}  // namespace vellicor
