#include "app/screens/play.h"

#include <optional>

#include "app/screens/style.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "platform/font.h"

namespace vellicor {

bool PlayScreen::event(const InputEvent& event) {
  return app_.session_event(event);
}

void PlayScreen::update() {
  // Paused: no update at all, so no timer runs, no sound starts and nothing is recorded.
  if (!app_.session || app_.paused) return;
  app_.recorder.before_update(*app_.session, app_.rng);
  app_.session->update();
  // After the session's own end-of-run profile save: the replay comes second.
  if (const std::optional<Replay> run = app_.recorder.after_update(*app_.session)) {
    app_.keep_replay(*run);
  }
}

bool PlayScreen::live() const {
  return app_.session && !app_.paused && !app_.session->finished;
}

void PlayScreen::draw() {
  if (!app_.session) return;
  app_.session->draw();
  if (app_.paused) draw_paused();
}

void PlayScreen::draw_paused() {
  // Over the session's own (unchanging) picture: a veil on the playfield, the caption, the keys.
  Canvas& screen = app_.screen;
  screen.blend_fill_rect(PLAYFIELD_RECT, {6, 10, 20, 150});
  const int cx = PLAYFIELD_RECT.x + PLAYFIELD_RECT.w / 2;
  const int cy = PLAYFIELD_RECT.y + PLAYFIELD_RECT.h / 2;
  draw_text_centered(screen, app_.font_lg, "PAUSED", style::HEADING, cx, cy - 30);
  draw_text_centered(screen, app_.font_sm, app_.pause_key_label() + ": RESUME   ESC: LEAVE",
                     style::HINT, cx, cy + 34);
}

}  // namespace vellicor
