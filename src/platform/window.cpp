#include "platform/window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "platform/audio.h"

namespace vellicor {

namespace platform {

bool init() {
  // The canvas is drawn on the CPU: presenting through the native window framebuffer avoids the
  // texture upload and the render threads of SDL's accelerated window surface (under Xvfb with
  // software GL that path costs ~6 ms wall and ~19 ms CPU per frame, this one under 1 ms).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  // No sound card is not a reason to stop: the sound bank stays silent instead.
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  // Text is optional too: fonts that cannot be opened are unusable and draw nothing.
  TTF_Init();
  return true;
}

bool no_display() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && asked[0] != '\0') return false;  // the user's choice, tests' dummy
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
}

void shutdown() {
  // Every Sound has gone with the application by now; the mixer may close.
  audio::close();
  if (TTF_WasInit() > 0) TTF_Quit();
  SDL_Quit();
}

std::vector<InputEvent> fetch_events() {
  std::vector<InputEvent> events;
  SDL_Event e;
  while (SDL_PollEvent(&e) == 1) {
    if (e.type == SDL_QUIT) {
      events.push_back(InputEvent::quit());
    } else if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
      // A held key gives one key-down: the platform's auto-repeats are dropped.
      events.push_back(InputEvent::key_down(static_cast<KeyCode>(e.key.keysym.sym)));
    }
  }
  return events;
}

}  // namespace platform

struct Window::Impl {
  SDL_Window* window = nullptr;
  Canvas* shared = nullptr;  // the canvas drawing straight into the framebuffer, if any
};

namespace {

// The framebuffer's memory when a canvas of this size can use it as its own pixels.
std::uint32_t* compatible_pixels(SDL_Surface* surface, const Canvas& canvas) {
  if (surface == nullptr || SDL_MUSTLOCK(surface)) return nullptr;
  const Uint32 format = surface->format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return nullptr;
  if (surface->w != canvas.width() || surface->h != canvas.height()) return nullptr;
  if (surface->pitch != canvas.width() * 4) return nullptr;
  return static_cast<std::uint32_t*>(surface->pixels);
}

}  // namespace

Window::Window(int width, int height, const std::string& caption) : impl_(new Impl) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // No SDL_WINDOW_RESIZABLE and no full-screen flag: an ordinary fixed-size window.
  impl_->window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, SDL_WINDOW_SHOWN);
}

Window::~Window() {
  // A canvas sharing the framebuffer is not touched here: it may be gone already (main destroys
  // it first), and it must not be drawn on once the window is.
  if (impl_->window != nullptr) SDL_DestroyWindow(impl_->window);
}

void Window::share_framebuffer(Canvas& screen) {
  if (impl_->window == nullptr) return;
  std::uint32_t* pixels = compatible_pixels(SDL_GetWindowSurface(impl_->window), screen);
  if (pixels == nullptr) return;
  screen.redirect(pixels);
  impl_->shared = &screen;
}

bool Window::usable() const {
  return impl_->window != nullptr;
}

void Window::set_caption(const std::string& caption) {
  if (impl_->window != nullptr) SDL_SetWindowTitle(impl_->window, caption.c_str());
}

void Window::present(Canvas& frame) {
  if (impl_->window == nullptr) return;
  // Asked for afresh every frame: SDL hands back its cached surface, or a new one after the old
  // became invalid (the window was resized or the display changed under it).
  SDL_Surface* surface = SDL_GetWindowSurface(impl_->window);
  if (impl_->shared == &frame) {
    const Canvas& picture = frame;  // the const view: writable pixels would count as a write
    if (surface != nullptr && surface->pixels == picture.pixels()) {
      SDL_UpdateWindowSurface(impl_->window);
      return;
    }
    // A new framebuffer: the old one, which held this frame, is gone with its memory. Draw into
    // the new one from the next frame on (or into the canvas's own memory if it does not fit);
    // this one frame is not shown.
    frame.redirect(nullptr);
    impl_->shared = nullptr;
    share_framebuffer(frame);
    return;
  }
  if (surface == nullptr) return;
  // Read through the const view: asking for writable pixels would count as a write.
  const Canvas& picture = frame;
  const int w = std::min(surface->w, frame.width());
  const int h = std::min(surface->h, frame.height());
  if (w <= 0 || h <= 0) return;
  const int src_pitch = frame.width() * 4;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    // The usual X11 case (XRGB8888): the canvas's own layout, so rows are copied as they are.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const auto* src = reinterpret_cast<const Uint8*>(picture.pixels());
    auto* dst = static_cast<Uint8*>(surface->pixels);
    if (surface->pitch == src_pitch && w == frame.width()) {
      std::memcpy(dst, src, static_cast<size_t>(src_pitch) * static_cast<size_t>(h));
    } else {
      for (int row = 0; row < h; ++row) {
        std::memcpy(dst + static_cast<ptrdiff_t>(row) * surface->pitch,
                    src + static_cast<ptrdiff_t>(row) * src_pitch, static_cast<size_t>(w) * 4);
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // Any other layout (16-bit, BGR, paletted): let SDL convert. The canvas's alpha is not
    // blended over whatever the framebuffer held; the frame replaces it.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(picture.pixels()), frame.width(), frame.height(), 32, src_pitch,
        SDL_PIXELFORMAT_ARGB8888);
    if (src == nullptr) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect area{0, 0, w, h};
    SDL_BlitSurface(src, &area, surface, &area);
    SDL_FreeSurface(src);
  }
  // A failure here means the surface went stale between the two calls; the next frame asks for
  // a new one.
  SDL_UpdateWindowSurface(impl_->window);
}

}  // namespace vellicor
