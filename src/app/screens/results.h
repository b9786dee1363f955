// The results panel over a finished run, shown when the quick retry is off: the score, the
// level's best with NEW BEST when the run raised it, the wave reached, the time played, the
// parries, the grazes and the longest parry chain. A practice says so under the title, with the
// wave it began at, and measures the run against that wave's practice best.
#pragma once

#include <string>
#include <vector>

#include "app/story_session.h"
#include "draw/canvas.h"
#include "platform/font.h"

namespace vellicor {

// Frames a finished run stands before a key acts on it (about a second).
constexpr int RESULTS_WAIT = 60;

// The panel's rectangle: in the middle of the playfield, over the run's end message.
constexpr IRect RESULTS_PANEL{396, 140, 488, 450};

struct ResultsLine {
  std::string label;
  std::string value;
};

// "01:23" for 83 s of play (updates at 60 a second, seconds cut toward zero); hours as minutes.
std::string play_time_text(int updates);
// The panel's lines, top to bottom; the best's value ends in "  NEW BEST" when the run set it.
std::vector<ResultsLine> results_lines(const SessionGame& game);
// The line under the title: the level ("TEMPEST"), or "PRACTICE  NORMAL  WAVE 7".
std::string results_subtitle(const SessionGame& game);
// `ready`: the wait is over, and the prompt names `shoot_label`, the key that acts now.
void draw_results_panel(Canvas& screen, const Font& title_font, const Font& font,
                        const SessionGame& game, bool ready, const std::string& shoot_label);

}  // namespace vellicor
