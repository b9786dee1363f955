/*
 * Finds the newest SDL window and reads or disturbs it directly, beneath the game's drawing code.
 * The free functions look the window up again at each call, so a window recreated between two
 * calls is picked up, and without one they give an empty result or do nothing. FailingUpdates
 * instead holds on to its window until its destructor has put back what it took. The voice count
 * asks SDL_mixer and needs no window.
 */
#include "support/sdl_probe.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace vellicor::testing {

namespace {

// Window ids count up from 1 in a process and are never reused.
SDL_Window* newest_window() {
  // Counting down makes the first hit the highest live id: with windows 1 and 3 open, 3 is
  // returned. Ids above 256 are not looked at.
  for (Uint32 id = 256; id > 0; --id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

// The dummy video driver keeps its framebuffer under this window data name and refuses to
// update a window without one (SDL 2's src/video/dummy/SDL_nullframebuffer.c).
constexpr const char* DUMMY_FRAMEBUFFER = "_SDL_DummySurface";

}  // namespace

Framebuffer framebuffer() {
  Framebuffer out;
  SDL_Window* window = newest_window();
  SDL_Surface* s = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (s == nullptr) return out;
  // The size is filled in only after the lock, so a failed lock also yields 0 x 0.
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return out;
  out.width = s->w;
  out.height = s->h;
  out.pixels.reserve(static_cast<std::size_t>(s->w) * s->h);
  const int bpp = s->format->BytesPerPixel;
  for (int y = 0; y < s->h; ++y) {
    // Rows start `pitch` bytes apart, which can be more than width times bpp when rows are padded.
    const auto* row =
        static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      Uint32 value = 0;
      SDL_memcpy(&value, row + x * bpp, static_cast<size_t>(bpp));  // little-endian machines
      Uint8 r = 0, g = 0, b = 0, a = 0;
      SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
      out.pixels.emplace_back(r, g, b, a);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return out;
}

void paint_framebuffer(Rgb colour) {
  SDL_Window* window = newest_window();
  SDL_Surface* s = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (s == nullptr) return;
  // No window update follows, so framebuffer() sees the colour at once while nothing is presented.
  SDL_FillRect(s, nullptr,
               SDL_MapRGB(s->format, Uint8(colour.r), Uint8(colour.g), Uint8(colour.b)));
}

std::optional<IRect> window_place() {
  SDL_Window* window = newest_window();
  if (window == nullptr) return std::nullopt;
  IRect r;
  SDL_GetWindowPosition(window, &r.x, &r.y);
  SDL_GetWindowSize(window, &r.w, &r.h);
  return r;
}

bool move_window(int x, int y) {
  SDL_Window* window = newest_window();
  if (window == nullptr) return false;
  SDL_SetWindowPosition(window, x, y);
  return true;
}

FailingUpdates::FailingUpdates() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "dummy") != 0) return;
  SDL_Window* window = newest_window();
  if (window == nullptr) return;
  // SDL hands back the old value, so one call both removes and saves the record. A second object
  // made meanwhile gets null, stays inactive and restores nothing.
  void* record = SDL_SetWindowData(window, DUMMY_FRAMEBUFFER, nullptr);
  if (record == nullptr) return;  // no framebuffer made yet, or SDL keeps it elsewhere now
  window_ = window;
  record_ = record;
}

// The window must still exist here, as the stored pointer goes back to SDL.
FailingUpdates::~FailingUpdates() {
  if (window_ != nullptr)
    SDL_SetWindowData(static_cast<SDL_Window*>(window_), DUMMY_FRAMEBUFFER, record_);
}

int voices_playing() {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  return Mix_QuerySpec(&rate, &format, &channels) != 0 ? Mix_Playing(-1) : 0;
}

}  // namespace vellicor::testing
