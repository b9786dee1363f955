// Raw events put into SDL's queue beneath the platform layer, as the window system would deliver
// them, and a look at what the window shows. The one place in the tests that speaks to SDL
// directly (sdl_events.cpp): the events must enter below the code under test, and no test file
// includes SDL's headers.
#pragma once

#include <optional>

#include "platform/canvas.h"
#include "platform/keyboard.h"

namespace vellicor::testing {

// A key press; `repeat` marks it as the platform's auto-repeat of a held key. False when SDL
// refused the event (video not started).
bool push_sdl_key_down(KeyCode key, bool repeat);
bool push_sdl_quit();

// The colour at (x, y) of the newest window's framebuffer, as last presented; none without a
// window or outside it.
std::optional<Rgb> framebuffer_pixel(int x, int y);
// Whether the newest window lets the user resize it; none without a window.
std::optional<bool> window_resizable();

}  // namespace vellicor::testing
