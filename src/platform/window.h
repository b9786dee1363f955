// Platform start-up and shut-down, the game window and presenting a finished canvas: unscaled,
// or scaled to the window or the full screen with black bars (the frame's input events:
// events.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "draw/canvas.h"
#include "draw/present_layout.h"
#include "draw/scaler.h"
#include "platform/keyboard.h"

namespace vellicor {

namespace platform {

// Initialises video, audio, fonts and keyboard. False if video could not start.
bool init();
void shutdown();
// True after init() when no display can show a window: SDL fell back to a driver that shows
// nothing (offscreen or dummy) without the user asking for it through SDL_VIDEODRIVER. A game
// on such a driver would run unseen and never end.
bool no_display();
// The primary display's usable area (without panels and docks, where the system says so), in
// window coordinates; empty when the platform cannot tell, and on the offscreen and dummy
// drivers, whose display is a made-up size that nothing shows.
IRect usable_display_area();

}  // namespace platform

// How a window shows its picture. The defaults are the designed window: the picture's own size.
struct WindowOptions {
  // The window at the picture's size times `scale` (2 or more; the caller checks that the
  // display holds it). 0 or 1: the picture's own size, or the largest window of its proportions
  // that the usable display area holds when it is smaller than the picture.
  int scale = 0;
  // Start covering the display (Alt+Return and F11 switch at any time).
  bool fullscreen = false;
  // How the frame reaches the screen. automatic: into the window's framebuffer on the CPU
  // (scaled there when the picture is not shown 1:1), or through SDL's renderer where the
  // drawable has more pixels than the window (HiDPI), which only a GPU scales well.
  enum class Path { automatic, framebuffer, renderer };
  Path path = Path::automatic;
  // The filter for scales that are not whole numbers (whole numbers are always exact blocks).
  PictureScaler::Filter filter = PictureScaler::Filter::bilinear;
};

// The game's window: not resizable, ordinary unless full screen.
class Window {
 public:
  // Opens the designed window of the picture's own size; usable() is false when that failed.
  Window(int width, int height, const std::string& caption);
  // Opens a window for a picture_width x picture_height picture as `options` say. Under a window
  // manager that frames it, the whole frame is fitted to the usable area, not only the window.
  Window(int picture_width, int picture_height, const std::string& caption,
         const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool usable() const;
  void set_caption(const std::string& caption);
  // Lets `screen` draw straight into the window's framebuffer when the picture is shown 1:1 and
  // the framebuffer has the canvas's own layout (32-bit, same size, no row padding), so present()
  // need not copy the frame; otherwise nothing changes and present() copies. The window moves
  // the canvas in and out of its framebuffer by itself when the layout changes (full screen),
  // keeping the picture. `screen` must stay alive while the window may present it (or until
  // another canvas is given), and must not be drawn on once the window is gone.
  void share_framebuffer(Canvas& screen);
  // Shows the frame, scaled to the picture's place in the window. Only the tiles the frame
  // changed since the last present are sent where that is known (the window tracks the
  // frame's changes from its first present on); the whole picture otherwise, and after a
  // present that did not reach the screen.
  void present(Canvas& frame);
  // The screen no longer shows the last frame presented (an expose: the display lost the
  // window's pixels; a change of size or of full screen; no frame presented yet): the next
  // frame must be presented even when nothing in it changed.
  bool needs_present() const;

  // Full screen on or off: the picture as large as the display holds it, centred, with black
  // bars; off returns to the window's own size, exactly where the window was before (wherever
  // the player had moved it).
  void set_fullscreen(bool on);
  bool fullscreen() const;
  // The drawable's size in pixels (larger than the window's on HiDPI displays) and the
  // picture's rectangle in it, as of the last present.
  PixelSize drawable_size() const;
  IRect picture_area() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellicor
