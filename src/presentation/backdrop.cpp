#include "presentation/backdrop.h"

namespace vellicor {

void draw_builtin_background(Canvas&, int, Shake) {}  // TODO(story/hud/backdrop)

}  // namespace vellicor
