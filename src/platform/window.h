// Platform start-up and shut-down, the game window, the frame's input events and presenting a
// finished canvas.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/keyboard.h"

namespace vellicor {

struct InputEvent {
  enum class Type { quit, key_down };
  Type type = Type::quit;
  KeyCode key = 0;  // key_down only

  static InputEvent quit() { return {Type::quit, 0}; }
  static InputEvent key_down(KeyCode k) { return {Type::key_down, k}; }
};

namespace platform {

// Initialises video, audio, fonts and keyboard. False if video could not start.
bool init();
void shutdown();
// True after init() when no display can show a window: SDL fell back to a driver that shows
// nothing (offscreen or dummy) without the user asking for it through SDL_VIDEODRIVER. A game
// on such a driver would run unseen and never end.
bool no_display();

// All pending events, in arrival order, emptying the queue: quit requests and key-downs (key
// repeats dropped). Everything else is discarded.
std::vector<InputEvent> fetch_events();

}  // namespace platform

// An ordinary window (not full-screen, not resizable) that shows a canvas.
class Window {
 public:
  // Opens the window; usable() is false when that failed.
  Window(int width, int height, const std::string& caption);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool usable() const;
  void set_caption(const std::string& caption);
  // Lets `screen` draw straight into the window's framebuffer when that has the canvas's own
  // layout (32-bit, same size, no row padding), so present() need not copy the frame; otherwise
  // nothing changes and present() copies. `screen` must not be drawn on once the window is gone.
  void share_framebuffer(Canvas& screen);
  // Shows the frame: a canvas sharing the framebuffer is shown as it is, any other is copied in
  // first (converted when the framebuffer has another layout).
  void present(Canvas& frame);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellicor
