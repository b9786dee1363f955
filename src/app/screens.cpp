#include "app/vellicor_app.h"

namespace vellicor {
// TODO(screens): title and story select.

void VellicorApp::draw_title() { tick += 1; }
void VellicorApp::draw_story_select() { tick += 1; }

}  // namespace vellicor
