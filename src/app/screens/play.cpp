#include "app/screens/play.h"

#include <optional>
#include <utility>

#include "app/screens/results.h"
#include "app/screens/style.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "platform/font.h"

namespace vellicor {

namespace {

// Centred on the playfield, the rows under "PAUSED", the keys at the bottom.
constexpr int PAUSE_CX = PLAYFIELD_RECT.x + PLAYFIELD_RECT.w / 2;
constexpr int PAUSE_CY = PLAYFIELD_RECT.y + PLAYFIELD_RECT.h / 2;
constexpr int PAUSE_ROW_W = 320;
constexpr MenuLayout PAUSE_LAYOUT{{PAUSE_CX - PAUSE_ROW_W / 2, PAUSE_CY - 90, PAUSE_ROW_W, 56}, 66};

}  // namespace

PlayScreen::PlayScreen(VellicorApp& app)
    : app_(app), pause_menu_({{"RESUME"}, {"RESTART"}, {"OPTIONS"}, {"LEAVE"}}) {}

void PlayScreen::open_pause_menu() {
  pause_menu_.select(resume);
}

bool PlayScreen::pause_menu_event(const InputEvent& event) {
  if (!app_.session) return false;
  // The shoot keys choose too, as they confirm a finished run.
  pause_menu_.set_extra_confirm_keys(bound_keys(app_.session->controls, Action::shoot));
  switch (pause_menu_.event(event)) {
    case Menu::Result::none:
      return false;
    case Menu::Result::moved:
      return true;
    case Menu::Result::chosen:
      break;
  }
  switch (pause_menu_.selected()) {
    case resume:
      app_.paused = false;
      break;
    case restart:
      app_.begin_session();  // a fresh run; the one left leaves no replay
      break;
    case options:
      app_.options_screen.open(Scene::session);
      break;
    case leave:
      app_.leave_session();
      break;
  }
  return true;
}

bool PlayScreen::event(const InputEvent& event) {
  return app_.session_event(event);
}

void PlayScreen::update() {
  // Paused: no update at all, so no timer runs, no sound starts and nothing is recorded.
  if (!app_.session || app_.paused) return;
  if (app_.session->finished) app_.finished_frames += 1;
  app_.recorder.before_update(*app_.session, app_.rng);
  app_.session->update();
  // After the session's own end-of-run profile save: the replay comes second.
  if (std::optional<Replay> run = app_.recorder.after_update(*app_.session)) {
    app_.keep_replay(std::move(*run));
  }
}

bool PlayScreen::live() const {
  return app_.session && !app_.paused && !app_.session->finished;
}

bool PlayScreen::still() const {
  if (!app_.session) return false;
  if (app_.paused) return true;  // not updated at all
  // A finished run's update counts down only the banner's timer (its banner shows in play only)
  // and the combo's, whose chain the HUD lights until it runs out and the combo drops to 0. A
  // game over with the shoot control held resets in place: playing again, no longer still.
  const SessionGame& s = *app_.session;
  // Without the quick retry the results panel's prompt turns ready after RESULTS_WAIT frames;
  // the frame that shows it must still be drawn.
  if (s.finished && !app_.quick_retry && app_.finished_frames <= RESULTS_WAIT) return false;
  return s.finished && s.state != GameState::playing && s.combo_timer == 0 && s.combo == 0;
}

void PlayScreen::draw() {
  if (!app_.session) return;
  app_.session->draw();
  if (app_.paused) draw_paused();
  if (app_.session->finished && !app_.quick_retry) {
    draw_results_panel(app_.screen, app_.font_md, app_.font_sm, *app_.session,
                       app_.finished_frames >= RESULTS_WAIT,
                       app_.session->control_label(Action::shoot, 2));
  }
}

void PlayScreen::draw_paused() {
  // Over the session's own (unchanging) picture: a veil on the playfield, the caption, the keys.
  Canvas& screen = app_.screen;
  screen.blend_fill_rect(PLAYFIELD_RECT, {6, 10, 20, 150});
  const int cx = PLAYFIELD_RECT.x + PLAYFIELD_RECT.w / 2;
  const int cy = PLAYFIELD_RECT.y + PLAYFIELD_RECT.h / 2;
  draw_text_centered(screen, app_.font_lg, "PAUSED", style::HEADING, cx, cy - 160);
  pause_menu_.draw(screen, app_.font_md, PAUSE_LAYOUT);
  draw_text_centered(screen, app_.font_sm, app_.pause_key_label() + ": RESUME   ESC: LEAVE",
                     style::HINT, cx, cy + 210);
}

}  // namespace vellicor
