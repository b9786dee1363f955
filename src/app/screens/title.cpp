#include "app/screens/title.h"

#include <utility>

#include "app/screens/style.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "presentation/backdrop.h"

namespace vellicor {

namespace {

constexpr Rgba TITLE_VEIL{8, 10, 22, 128};
constexpr Rgb SUBTITLE{140, 210, 255};
constexpr Rgb PROMPT{250, 232, 160};
constexpr int PROMPT_Y = HEIGHT - 96;
constexpr Rgb NOTICE{255, 178, 150};
constexpr int NOTICE_Y = HEIGHT - 44;

}  // namespace

bool title_prompt_visible(int tick) {
  return (tick / 28) % 2 == 0;
}

bool TitleScreen::event(const InputEvent& event) {
  // Any key, Escape included, and any pad button.
  if (event.type != InputEvent::Type::key_down && event.type != InputEvent::Type::pad_button) {
    return false;
  }
  idle_ = 0;
  app_.scene = Scene::story_select;
  app_.title_notice.clear();  // said once: the title shown again later is the designed one
  return true;
}

void TitleScreen::update() {
  // The title has just been shown (at the start, or back from a demo or story select): the
  // folder is looked at afresh, as it may hold a new best, on another thread since it is file
  // work. A look still reading (a slow disk) is left to finish instead.
  if (idle_ == 0 && (!best_run_ || best_run_->finished()))
    best_run_ = std::make_unique<BestRunLookup>(app_.replays_dir);
  ++idle_;
  if (idle_ >= DEMO_IDLE_FRAMES) start_demo();
}

void TitleScreen::start_demo() {
  idle_ = 0;
  // Not found yet (a very slow disk): the shipped run this time, the player's the next.
  std::optional<Replay> run = best_run_ ? best_run_->take() : std::nullopt;
  if (!run) run = shipped_demo_replay();
  if (!run) return;
  app_.watch_screen.start(std::move(*run), Scene::title, true);
}

void TitleScreen::draw() {
  // The tick is shared with story select: the prompt's rhythm runs on across visits.
  app_.tick += 1;
  const bool prompt = title_prompt_visible(app_.tick);
  const Font& font_md = app_.font_md;
  const Font& font_title = app_.font_title;
  // The texts are kept composed with the backdrop; only the snow moves under them.
  const IRect prompt_rect = centred_text_bounds(font_md, "PRESS ANY KEY", WIDTH / 2, PROMPT_Y);
  BackdropOverlay overlay{
      {centred_text_bounds(font_title, "VELLICOR", WIDTH / 2, 210),
       centred_text_bounds(font_md, "Trial Version", WIDTH / 2, 288), prompt_rect},
      {{prompt ? "shown" : "hidden", prompt_rect}},
      [&](Canvas& c) {
        draw_text_centered(c, font_title, "VELLICOR", style::HEADING, WIDTH / 2, 210);
        draw_text_centered(c, font_md, "Trial Version", SUBTITLE, WIDTH / 2, 288);
        if (prompt) draw_text_centered(c, font_md, "PRESS ANY KEY", PROMPT, WIDTH / 2, PROMPT_Y);
        if (!app_.title_notice.empty())
          draw_text_centered(c, app_.font_sm, app_.title_notice, NOTICE, WIDTH / 2, NOTICE_Y);
      }};
  // The profile's notice, when there is one, is kept composed like the other texts.
  if (!app_.title_notice.empty())
    overlay.areas.push_back(
        centred_text_bounds(app_.font_sm, app_.title_notice, WIDTH / 2, NOTICE_Y));
  app_.backdrop.draw(app_.screen, app_.tick, {0, 0}, TITLE_VEIL, &overlay);
}

}  // namespace vellicor
