/*
 * Draws the panel over a finished run and makes its texts from the SessionGame.
 * draw_results_panel() veils the playfield, then writes the title, the subtitle, the lines from
 * results_lines() and the prompt. A new best travels between the two inside the value's text, as
 * the NEW_BEST_MARK ending, and is split off again to get its own colour.
 */
#include "app/screens/results.h"

#include <algorithm>
#include <cstdio>

#include "app/screens/style.h"
#include "session/hud.h"

namespace vellicor {

namespace {

constexpr Rgba RESULTS_VEIL{6, 10, 20, 170};  // over the playfield, under the panel
constexpr Rgb LABEL{130, 220, 255};
constexpr Rgb VALUE{245, 245, 255};
constexpr Rgb NEW_BEST{255, 214, 110};
constexpr Rgb WAITING{84, 98, 124};  // the prompt before a key acts
// The seventh line starts at 104 + 6 * 40 = 344 px, above the prompt at 450 - 36 = 414.
constexpr int LINE = 40;             // px between lines
constexpr int LABEL_X = RESULTS_PANEL.x + 30;
constexpr int VALUE_X = RESULTS_PANEL.x + 236;
constexpr const char* NEW_BEST_MARK = "  NEW BEST";

}  // namespace

std::string play_time_text(int updates) {
  // A negative count shows 00:00, and 223380 updates, 3723 s, show 62:03.
  const int seconds = std::max(0, updates) / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

std::vector<ResultsLine> results_lines(const SessionGame& game) {
  const std::int64_t best = std::max(game.best_before, game.score);
  std::string best_text = zero_padded(best, 8);
  // An equal score gets no mark: after a best of 5000, 5000 shows plain and 5001 is marked.
  if (game.score > game.best_before) best_text += NEW_BEST_MARK;
  char wave[16];
  const int waves = static_cast<int>(game.waves.size());
  // wave_index counts from 0. The clamp keeps the number within the count: index 10 of 10 waves
  // shows 10/10.
  std::snprintf(wave, sizeof wave, "%02d/%02d", std::clamp(game.wave_index + 1, 0, waves), waves);
  return {
      {"SCORE", zero_padded(game.score, 8)},
      // A practice measures itself against its wave's practice best, never the story's.
      {game.practising() ? "PRACTICE BEST" : "LEVEL BEST", best_text},
      {"WAVE", wave},
      {"TIME", play_time_text(game.updates_played)},
      {"PARRIES", std::to_string(game.parries)},
      {"GRAZES", std::to_string(game.graze)},
      {"LONGEST CHAIN", std::to_string(game.longest_chain)},
  };
}

std::string results_subtitle(const SessionGame& game) {
  // This return has to come first: practice_wave is dereferenced below and must hold a value
  // there.
  if (!game.practising()) return level_name(game.level);
  return std::string("PRACTICE  ") + level_name(game.level) + "  " +
         practice_wave_name(*game.practice_wave);
}

void draw_results_panel(Canvas& screen, const Font& title_font, const Font& font,
                        const SessionGame& game, bool ready, const std::string& shoot_label) {
  // Blended over what is already there, so the playfield needs repainting before each call or it
  // darkens further.
  screen.blend_fill_rect(PLAYFIELD_RECT, RESULTS_VEIL);
  style::draw_panel(screen, RESULTS_PANEL);
  const int cx = RESULTS_PANEL.x + RESULTS_PANEL.w / 2;
  const char* title = game.result == GameState::victory ? "STAGE CLEARED" : "GAME OVER";
  draw_text_centered(screen, title_font, title, style::HEADING, cx, RESULTS_PANEL.y + 40);
  draw_text_centered(screen, font, results_subtitle(game), style::ROW_BORDER, cx,
                     RESULTS_PANEL.y + 78);
  int y = RESULTS_PANEL.y + 104;
  for (const ResultsLine& line : results_lines(game)) {
    draw_text(screen, font, line.label, LABEL, LABEL_X, y);
    const std::size_t mark = line.value.find(NEW_BEST_MARK);
    if (mark == std::string::npos) {
      draw_text(screen, font, line.value, VALUE, VALUE_X, y);
    } else {
      const std::string value = line.value.substr(0, mark);
      draw_text(screen, font, value, VALUE, VALUE_X, y);
      // Measured where it was drawn, so the mark stands 10 px after the value whatever its width.
      const IRect drawn = text_bounds(font, value, VALUE_X, y);
      draw_text(screen, font, "NEW BEST", NEW_BEST, drawn.right() + 10, y);
    }
    y += LINE;
  }
  const std::string prompt = "PRESS " + shoot_label +
                             (game.result == GameState::victory ? " TO RETURN" : " TO RETRY") +
                             "   ESC: LEAVE";
  // ready changes just the prompt's colour here; holding the keys back is up to the caller.
  draw_text_centered(screen, font, prompt, ready ? style::HINT : WAITING, cx,
                     RESULTS_PANEL.bottom() - 36);
}

}  // namespace vellicor
