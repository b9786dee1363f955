#include "session/vellicor_game.h"

namespace vellicor {

void VellicorGame::draw_ui() {}  // TODO(hud)

}  // namespace vellicor
