// Inside the platform layer only (it includes SDL): the window layer's look at each event before
// the event fetch hands it on.
#pragma once

#include <SDL.h>

namespace vellicor {
namespace platform {

// True when the event belongs to the window layer and goes no further: F11, and Return with Alt
// held (full screen on and off), their repeats and their releases. Window events (exposed,
// resized) are noted for the next present and passed on (false), as is every other event.
bool window_takes(const SDL_Event& event);

}  // namespace platform
}  // namespace vellicor
