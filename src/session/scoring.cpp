#include "session/vellicor_game.h"

namespace vellicor {

double combo_multiplier(int combo) { return 1.0 + (combo * 0.08 < 2.5 ? combo * 0.08 : 2.5); }
void VellicorGame::add_score(std::int64_t, double, double, const std::string&) {}  // TODO
void VellicorGame::handle_graze() {}       // TODO(enemies/combat)
void VellicorGame::handle_collisions() {}  // TODO(enemies/combat)

}  // namespace vellicor
