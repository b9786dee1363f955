// Story select: the one story as a highlighted row with the level under it, the level's best
// story score beside it; Left and Right (or the pad's d-pad) change the level, Return or Space
// (or the pad's Start) begins a run, Escape (or Back) returns to the title. O (the pad's Y)
// opens the options, H (X) the help, R (the right shoulder) the records, P (the left shoulder)
// practice; Q quits.
#pragma once

#include <string>

#include "app/profile_store.h"
#include "app/screens/screen.h"
#include "core/types.h"
#include "platform/font.h"
#include "session/levels.h"

namespace vellicor {

class VellicorApp;

constexpr const char* STORY_LABEL = "Story 1 / Blue";

// The story label as the story row shows it: "STORY 1 / BLUE".
std::string story_row_label();
// The profile's "story_best" as an integer (cut toward zero; 0 when absent or not a number),
// at least eight characters with the sign counted: "00000000", "-0000042", "123456789".
std::string story_best_text(const ProfileRecord& profile);
// The level line under the story row: "LEVEL  < TEMPEST >", the arrow toward an end left out.
std::string level_line(Level level);

// Where the line "P: PRACTICE   O: OPTIONS   H: HELP   R: RECORDS   Q: QUIT" lies: on the footer's
// line, right-aligned to the right panel's edge.
IRect menu_hint_bounds(const Font& font_sm);

class StorySelectScreen final : public Screen {
 public:
  explicit StorySelectScreen(VellicorApp& app) : app_(app) {}
  bool event(const InputEvent& event) override;
  void draw() override;

 private:
  VellicorApp& app_;
};

}  // namespace vellicor
