// Texts of the front-end screens, worked out apart from the drawing (VellicorApp::draw_title and
// draw_story_select) so they can be checked without reading pixels.
#pragma once

#include <string>

#include "app/profile_store.h"

namespace vellicor {

// The story label as the story row shows it: "STORY 1 / BLUE".
std::string story_row_label();
// The profile's "story_best" as an integer (cut toward zero; 0 when absent or not a number),
// at least eight characters with the sign counted: "00000000", "-0000042", "123456789".
std::string story_best_text(const ProfileRecord& profile);
// Whether the title's "PRESS ANY KEY" shows on the frame drawn with this tick: 28 on, 28 off,
// starting on (ticks 1 to 27 show it).
bool title_prompt_visible(int tick);

}  // namespace vellicor
