// Looks at SDL's own state beneath the platform layer, for tests that must see what the window
// system or the mixer got rather than what the game believes it sent: the window's framebuffer
// and place, a failing framebuffer update, the voices sounding. Like sdl_events.h, the only
// way into SDL for test code (sdl_probe.cpp), so that no test file includes SDL's headers.
#pragma once

#include <optional>
#include <vector>

#include "core/types.h"

namespace vellicor::testing {

// A copy of the newest window's framebuffer as last presented, in 8-bit channels.
struct Framebuffer {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // row by row
  // (0, 0, 0, 0) outside the framebuffer.
  Rgba at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};
// Empty (0 x 0) without a window or a framebuffer.
Framebuffer framebuffer();
// Fills the newest window's framebuffer with `colour` behind the game's back: the display lost
// the picture (or never got it), and only what the game sends next shows there.
void paint_framebuffer(Rgb colour);

// The newest window's place and size in window coordinates, as the system reports them; none
// without a window.
std::optional<IRect> window_place();
// Moves the newest window, as the player dragging it would.
bool move_window(int x, int y);

// While one exists, every framebuffer update of the newest window fails as a lost display
// connection would (SDL_UpdateWindowSurface and ...Rects report an error). Works on SDL's dummy
// video driver, whose framebuffer record it takes away for the time; active() is false elsewhere.
class FailingUpdates {
 public:
  FailingUpdates();
  ~FailingUpdates();
  FailingUpdates(const FailingUpdates&) = delete;
  FailingUpdates& operator=(const FailingUpdates&) = delete;
  bool active() const { return window_ != nullptr; }

 private:
  void* window_ = nullptr;  // SDL_Window
  void* record_ = nullptr;  // the driver's framebuffer record, given back at the end
};

// Mixer voices sounding right now; 0 while the audio output is closed.
int voices_playing();

}  // namespace vellicor::testing
